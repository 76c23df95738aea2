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
#include "game/core/autoplay.h"
#include "game/platform/game_begin.h"
#include "game/platform/id_number.h"
#include "game/platform/real_name_manager.h"
#include "game/platform/server_switch.h"

namespace {

bool shown(const silk::Ref<silk::GameObject>& node) {
    const silk::GameObject* o = node.get();
    return o && o->activeInHierarchy();
}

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

Autoplay::Verdict firstScene(silk::World& world, Autoplay& player) {
    auto tap = [&](const silk::GameObject& o) {
        player.command("tap-ui " + o.path());
        player.command("frames 2");
    };
    auto tapButton = [&](const silk::ui::Button* b, const char* what) {
        if (b) tap(b->gameObject());
        else {
            silk::log::error("autoplay: no button for ", what, " in the first scene");
            player.command("wait 1");
        }
    };

    if (const silk::DesktopOverlay* overlay = silk::DesktopOverlay::find(world); overlay && overlay->agreementShown()) {
        silk::Vector2 screen = silk::Input::of(world).screenSize();
        silk::Rect close = overlay->closeControl(screen);
        float x = (close.x + close.width * 0.5f) * silk::ScriptRunner::kCanvasWidth / screen.x;
        float y = (close.y + close.height * 0.5f) * silk::ScriptRunner::kCanvasHeight / screen.y;
        player.command("tap " + std::to_string(x) + " " + std::to_string(y));
        player.command("frames 2");
        return Autoplay::Verdict::Continue;
    }

    if (RealNameManager* rn = world.findObjectOfType<RealNameManager>()) {
        if (shown(rn->ForceQuiteNode)) {
            tapButton(buttonFor(world, *rn, "OnQuitBtnClicked"), "leaving the game");
            return Autoplay::Verdict::Continue;
        }
        if (shown(rn->RealNameNode) && rn->NameField && rn->IDField) {
            player.command("text " + rn->NameField->gameObject().path() + " 测试玩家");
            player.command("text " + rn->IDField->gameObject().path() + " " +
                                    madeUpAdultNumber(RealNameManager::today()));
            player.command("frames 2");
            tapButton(buttonFor(world, *rn, "OnConfirmBtnClicked"), "confirming the real-name entry");
            return Autoplay::Verdict::Continue;
        }
    }

    GameBegin* consent = world.findObjectOfType<GameBegin>();
    if (!consent) {
        // The splash is still up.
        player.command("wait 0.25");
        return Autoplay::Verdict::Continue;
    }
    if (shown(consent->Tips)) {
        tapButton(buttonFor(world, *consent, "OnTipsClose"), "closing the hint");
    } else if (shown(consent->AgreemengNode)) {
        tapButton(buttonFor(world, *consent, "OnClose", silk::Arg(true)), "agreeing");
    } else if (consent->mToggle && !consent->mToggle->isOn()) {
        tap(consent->mToggle->gameObject());
    } else if (ServerSwitch* sw = ServerSwitch::Instance.get(); sw && sw->isSequenceRunning("fetch")) {
        // Start only once the switch has decided whether the real-name check comes up.
        player.command("wait 0.25");
    } else {
        tapButton(buttonFor(world, *consent, "OnBeginGame"), "starting");
        player.command("wait 1");
    }
    return Autoplay::Verdict::Continue;
}

}  // namespace

AUTOPLAY_DRIVER(GameBegin, firstScene);
