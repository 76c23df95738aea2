#pragma once
// What every driver of the built-in player looks and acts with. It sees what a person sees (whether an
// object is shown, where an object or a UI element is on the screen) and acts the way a finger does,
// by queuing script commands (taps, drags, the stick, waits) in canvas units, the script's coordinates.
// What it remembers per scene load and over the run is the player's (`Autoplay::memory`).
//
//   using namespace autoplay;
//   if (shown(screen._noThanksButton)) return tap(player, *screen._noThanksButton.get());
//   silk::Vector2 at;
//   if (projectToCanvas(world, enemy.transform().position(), at)) return tapAt(player, at);
//   return wait(player);

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/core/autoplay.h"

namespace autoplay {

using Verdict = Autoplay::Verdict;

// --- Perceive --------------------------------------------------------------------------------------

// There and active with all its parents: on the screen, as far as a person can tell.
inline bool shown(const silk::GameObject* object) { return object && object->activeInHierarchy(); }
inline bool shown(const silk::Ref<silk::GameObject>& object) { return shown(object.get()); }

// Screen pixels to canvas units on the input's screen, where a tap at that point lands.
silk::Vector2 toCanvas(silk::World& world, silk::Vector2 pixels);
// Where a world point shows through the main camera, in screen pixels; false when there is no main
// camera, or the point is behind it or outside its view.
bool project(silk::World& world, silk::Vector3 at, silk::Vector2& pixels);
// The same point in canvas units (and pixels, when asked).
bool projectToCanvas(silk::World& world, silk::Vector3 at, silk::Vector2& canvas, silk::Vector2* pixels = nullptr);
// Where the centre of a UI element is, in canvas units; false when it is not on the screen.
bool uiCentre(silk::World& world, const silk::GameObject& element, silk::Vector2& canvas);
// Whether the interface covers a screen pixel, so that a tap there would not reach the scene.
bool overUi(silk::World& world, silk::Vector2 pixels);

// --- Act -------------------------------------------------------------------------------------------
// Each returns Continue, for a driver to return what it just did.

// A tap on a UI element (`tap-ui PATH`) and the two frames its press and release take.
Verdict tap(Autoplay& player, const silk::GameObject& element);
// A tap at a canvas point.
Verdict tapAt(Autoplay& player, silk::Vector2 canvas);
// A tap where a world object projects through the main camera (`tap-world PATH`).
Verdict tapWorld(Autoplay& player, const silk::GameObject& object);
// The first finger down at a canvas point (held until `release`), and up.
Verdict press(Autoplay& player, silk::Vector2 canvas);
Verdict release(Autoplay& player);
// A finger drawn from one canvas point to another over `seconds`.
Verdict drag(Autoplay& player, silk::Vector2 from, silk::Vector2 to, float seconds);
// A finger drawn sideways across the middle of UI element `area` by `canvasUnits` (negative: to the
// left), and the moment the strip takes to follow; a wait when the area is not on the screen.
Verdict swipe(silk::World& world, Autoplay& player, const silk::GameObject& area, float canvasUnits);
// The on-screen stick deflected by `direction` (each part -1..1; zero lets go).
Verdict joystick(Autoplay& player, silk::Vector2 direction);
// Game time to let pass, written as a script writes it ("0.25").
Verdict wait(Autoplay& player, const char* seconds = "0.25");
Verdict frames(Autoplay& player, int count);

}  // namespace autoplay
