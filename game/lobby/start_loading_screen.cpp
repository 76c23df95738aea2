/*
 * One onStart hands the lobby over: it enables the hero if one is set, then deactivates its own
 * object either way.
 */
#include "game/lobby/start_loading_screen.h"

#include "game/lobby/character_lobby.h"

SILK_COMPONENT(StartLoadingScreen);

void StartLoadingScreen::describe(silk::Describe<StartLoadingScreen>& d) {
    d.field("_characterLobby", &StartLoadingScreen::_characterLobby);
}

void StartLoadingScreen::onStart() {
    if (CharacterLobby* hero = _characterLobby.get()) hero->setEnabled(true);
    gameObject().setActive(false);
}
