/*
 * Runs one stop of the level as a polled state machine: waiting for the hero, fighting, cleared.
 * onCreate collects the enemies and markers from the point's own child objects, onStart launches
 * the polling sequence, and the flags _isActivated and _isComplited record how far the point has
 * come. Clearing it calls the hero's MoveToNextPoint, which later changes currentGamePoint and so
 * lets the next point's poll begin its fight.
 */
#include "game/webfighting/flow/game_point.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/global_config.h"
#include "game/webfighting/hero/character_moving_web_fighting.h"
#include "game/webfighting/enemies/enemy_web_fighting.h"
#include "game/webfighting/flow/jump_crosshair.h"
#include "game/webfighting/flow/start_character_position.h"
#include "game/screens/start_screen.h"

SILK_COMPONENT(GamePoint);

void GamePoint::describe(silk::Describe<GamePoint>& d) {
    d.field("enemies", &GamePoint::enemies);
    d.field("_isActivated", &GamePoint::_isActivated);
    d.field("_isComplited", &GamePoint::_isComplited);
    d.field("_characterMovingWebFighting", &GamePoint::_characterMovingWebFighting);
    d.field("startCharacterPosition", &GamePoint::startCharacterPosition);
    d.field("jumpCrosshair", &GamePoint::jumpCrosshair);
    d.field("_startScreen", &GamePoint::_startScreen);
}

void GamePoint::onCreate() {
    // The list is rebuilt from the children, so entries stored in the scene are discarded and an
    // enemy placed outside this object is not collected.
    enemies.clear();
    for (EnemyWebFighting* e : gameObject().getComponentsInChildren<EnemyWebFighting>()) enemies.emplace_back(e);
    _characterMovingWebFighting = world().findObjectOfType<CharacterMovingWebFighting>();
    startCharacterPosition = gameObject().getComponentInChildren<StartCharacterPosition>();
    jumpCrosshair = gameObject().getComponentInChildren<JumpCrosshair>();
    _startScreen = world().findObjectOfType<StartScreen>();
    global_ = world().findObjectOfType<GlobalConfig>();
    if (JumpCrosshair* crosshair = jumpCrosshair.get()) crosshair->gameObject().setActive(false);
    if (!_characterMovingWebFighting)
        silk::log::error(gameObject().path(), ": GamePoint finds no CharacterMovingWebFighting; the point is never reached");
}

void GamePoint::onStart() { startSequence(poll(), "Poll"); }

bool GamePoint::startScreenUp() const {
    const StartScreen* screen = _startScreen.get();
    return screen && screen->isActiveAndEnabled();
}

bool GamePoint::waitingForThePlayer() const {
    // A scene without a GlobalConfig does not wait for the player.
    const GlobalConfig* global = global_.get();
    return global && !global->isGameStart;
}

bool GamePoint::allEnemiesDead() const {
    for (const silk::Ref<EnemyWebFighting>& ref : enemies) {
        // An enemy removed from the scene cannot be fought any more: it counts as beaten.
        const EnemyWebFighting* e = ref.get();
        if (e && !e->isDead) return false;
    }
    return true;
}

void GamePoint::complete() {
    // Set before the hero is called, so the later check in poll() sees the point as done and does
    // not complete it twice.
    _isComplited = true;
    if (CharacterMovingWebFighting* hero = _characterMovingWebFighting.get()) hero->MoveToNextPoint();
}

silk::Sequence GamePoint::poll() {
    for (;;) {
        if (_isComplited) co_return;
        CharacterMovingWebFighting* hero = _characterMovingWebFighting.get();
        if (hero && hero->currentGamePoint == this) {
            if (!_isActivated && !startScreenUp() && !waitingForThePlayer()) {
                _isActivated = true;
                for (const silk::Ref<EnemyWebFighting>& ref : enemies)
                    if (EnemyWebFighting* e = ref.get()) e->Activate();
            }
            // An empty point completes even before the game has started; the hero's travel still
            // waits for a tap, which counts only once isGameStart is set.
            if (enemies.empty() && !_isComplited) complete();
        }
        if (_isActivated && !_isComplited && allEnemiesDead()) complete();
        co_await silk::Seconds(kPollSeconds);
    }
}
