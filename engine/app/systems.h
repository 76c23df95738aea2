#pragma once
// The engine's systems of a world, installed from one list. World::frame runs its phases in a fixed
// order (engine/core/world_frame.cpp); within a phase the systems run in the order of this list:
//
//   phase                              systems, in list order
//   queued Android messages            PlatformServices (frame start; the UI and the desktop overlay
//                                      only hook their drawing onto the render system there)
//   physics steps                      PhysicsSystem
//   input                              Input, then ui::UiSystem routes the fingers, then DesktopOverlay
//                                      watches its close control
//   frame calls, timed sequences and delayed calls: components
//   tweens and animation               Tweens, Animators, RenderSystem (particles)
//   late calls: components
//   render                             RenderSystem (the UI and the desktop overlay draw as its overlays)
//   end of frame                       destroys and scene switches, then ui::UiSystem drops its layout
//
// The app installs the list right after making its world; a test that wants the app's world calls
// it too. Smaller test worlds may leave each system to install itself on first use (X::of). Installing
// the list into a world that already has systems, or any system twice, is an error in the log.

namespace silk {

class PlatformServices;
class World;

// With `platform` (owned by the caller, which must outlive its place in the world's list) the Android
// side's messages come first in every frame and the desktop overlay joins the list; without it the
// world has no Android side.
void installSystems(World& world, PlatformServices* platform = nullptr);

}  // namespace silk
