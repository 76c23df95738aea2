#pragma once
// What the built-in player's drivers of the screens share: looking at a screen the way a person does
// (is it up, is the video ready) and the taps, swipes and waits they queue.

#include <string>

#include "engine/app/script_runner.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "game/core/autoplay.h"
#include "game/screens/ad_ready_indicator.h"

namespace autoplay_taps {

using Verdict = Autoplay::Verdict;

inline bool shown(const silk::GameObject* o) { return o && o->activeInHierarchy(); }
inline bool shown(const silk::Ref<silk::GameObject>& o) { return shown(o.get()); }

// A rewarded button that says a video is ready (one without the indicator is taken at its word).
inline bool adReady(const silk::GameObject& button) {
    const AdReadyIndicator* indicator = button.getComponent<AdReadyIndicator>();
    return !indicator || indicator->ready();
}

inline Verdict tap(Autoplay& player, const silk::GameObject& o) {
    player.command("tap-ui " + o.path());
    player.command("frames 2");
    return Verdict::Continue;
}

inline Verdict wait(Autoplay& player, const char* seconds = "0.25") {
    player.command(std::string("wait ") + seconds);
    return Verdict::Continue;
}

// A finger drawn sideways across the middle of `area` by `canvasUnits` (negative: to the left).
inline Verdict swipe(silk::World& world, Autoplay& player, const silk::GameObject& area, float canvasUnits) {
    silk::Vector2 px;
    const silk::Vector2 screen = silk::Input::of(world).screenSize();
    if (!silk::ui::UiSystem::of(world).screenCenter(area, px) || screen.x <= 0 || screen.y <= 0) return wait(player);
    const float x = px.x * silk::ScriptRunner::kCanvasWidth / screen.x;
    const float y = px.y * silk::ScriptRunner::kCanvasHeight / screen.y;
    player.command("drag " + std::to_string(x - canvasUnits / 2) + " " + std::to_string(y) + " " +
                   std::to_string(x + canvasUnits / 2) + " " + std::to_string(y) + " 0.3");
    player.command("wait 0.7");
    return Verdict::Continue;
}

}  // namespace autoplay_taps
