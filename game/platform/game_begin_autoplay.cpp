// The built-in player in scenes with the consent panel (the first scene): it waits for the panel, closes
// the hint or the agreement panel when one is up (agreeing), ticks the agreement, waits for the remote
// switch to have answered, and presses start, through taps on the UI only, as a person would; the
// desktop Android side's agreement dialog, which covers the UI when it comes up, is closed with a tap on
// its button. A failed login is simply tried again. If the real-name check comes up it is filled in with
// a made-up adult entry whose region part "000000" belongs to no one.

#include <string>

#include "engine/app/desktop_overlay.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "game/core/autoplay_toolkit.h"
#include "game/platform/game_begin.h"
#include "game/platform/id_number.h"
#include "game/platform/real_name_manager.h"
#include "game/platform/server_switch.h"

namespace {

using namespace autoplay;

// The active button whose click is bound to `op` of `component` (with that fixed argument, if given).
const silk::ui::Button* buttonFor(silk::World& world, const silk::Component& component, const char* op,
                                  const silk::Arg& arg = {}) {
    for (const silk::ui::Button* b : world.findObjectsOfType<silk::ui::Button>()) {
        for (const silk::EventBinding& binding : b->onClick.bindings())
            if (binding.target.get() == &component && binding.op == op && (arg.index() == 0 || binding.arg == arg))
                return b;
    }
    return nullptr;
}

std::string madeUpAdultNumber(silk::id_number::Date today) {
    std::string first17 = "000000" + std::to_string(today.year - 30) + "0101" + "001";
    return first17 + silk::id_number::checkCharacter(first17);
}

Verdict firstScene(silk::World& world, Autoplay& player) {
    auto tapButton = [&](const silk::ui::Button* b, const char* what) {
        if (b) tap(player, b->gameObject());
        else {
            silk::log::error("autoplay: no button for ", what, " in the first scene");
            wait(player, "1");
        }
    };

    if (const silk::DesktopOverlay* overlay = silk::DesktopOverlay::find(world); overlay && overlay->agreementShown()) {
        const silk::Rect close = overlay->closeControl(silk::Input::of(world).screenSize());
        tapAt(player, toCanvas(world, {close.x + close.width * 0.5f, close.y + close.height * 0.5f}));
        return frames(player, 2);
    }

    if (RealNameManager* rn = world.findObjectOfType<RealNameManager>()) {
        if (shown(rn->ForceQuiteNode)) {
            tapButton(buttonFor(world, *rn, "OnQuitBtnClicked"), "leaving the game");
            return Verdict::Continue;
        }
        if (shown(rn->RealNameNode) && rn->NameField && rn->IDField) {
            player.command("text " + rn->NameField->gameObject().path() + " 测试玩家");
            player.command("text " + rn->IDField->gameObject().path() + " " +
                                    madeUpAdultNumber(RealNameManager::today()));
            frames(player, 2);
            tapButton(buttonFor(world, *rn, "OnConfirmBtnClicked"), "confirming the real-name entry");
            return Verdict::Continue;
        }
    }

    GameBegin* consent = world.findObjectOfType<GameBegin>();
    if (!consent) {
        return wait(player);  // the splash is still up
    }
    if (shown(consent->Tips)) {
        tapButton(buttonFor(world, *consent, "OnTipsClose"), "closing the hint");
    } else if (shown(consent->AgreemengNode)) {
        tapButton(buttonFor(world, *consent, "OnClose", silk::Arg(true)), "agreeing");
    } else if (consent->mToggle && !consent->mToggle->isOn()) {
        tap(player, consent->mToggle->gameObject());
    } else if (ServerSwitch* sw = ServerSwitch::Instance.get(); sw && sw->isSequenceRunning("fetch")) {
        // Start only once the switch has decided whether the real-name check comes up.
        wait(player);
    } else {
        tapButton(buttonFor(world, *consent, "OnBeginGame"), "starting");
        wait(player, "1");
    }
    return Verdict::Continue;
}

}  // namespace

AUTOPLAY_DRIVER(GameBegin, firstScene);
