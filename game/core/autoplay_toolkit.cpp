/*
 * Turns what a driver looks at into canvas coordinates, and what it does into script lines. A
 * world point goes through project to pixels and through toCanvas to canvas units; the lookups
 * that can fail return false and leave the caller's output as it was. The actions format a line
 * and pass it to Autoplay::command, which queues it, so nothing has happened on the screen yet
 * when they return. They return Continue even if the line was refused, since the player itself
 * keeps the failure.
 */
#include "game/core/autoplay_toolkit.h"

#include <cstdio>
#include <string>

#include "engine/app/script_runner.h"
#include "engine/input/input.h"
#include "engine/render/components/camera_component.h"
#include "engine/ui/ui_system.h"

namespace autoplay {

namespace {

// Canvas points to a millionth of a unit: a tap lands on the pixel the point projects to.
std::string point(silk::Vector2 canvas) {
    char text[64];
    std::snprintf(text, sizeof text, "%f %f", canvas.x, canvas.y);
    return text;
}

}  // namespace

// The two axes scale separately: a pixel at half the screen's width lands at kCanvasWidth / 2,
// whatever its height. It divides by the screen size, which must not be zero; uiCentre checks that
// before calling.
silk::Vector2 toCanvas(silk::World& world, silk::Vector2 pixels) {
    const silk::Vector2 screen = silk::Input::of(world).screenSize();
    return {pixels.x * silk::ScriptRunner::kCanvasWidth / screen.x, pixels.y * silk::ScriptRunner::kCanvasHeight / screen.y};
}

bool project(silk::World& world, silk::Vector3 at, silk::Vector2& pixels) {
    const silk::CameraComponent* camera = silk::CameraComponent::findMain(world);
    if (!camera) return false;
    const silk::Vector3 p = camera->worldToScreenPoint(at);
    // The depth test is needed besides the rectangle, because a point behind the camera can still
    // project to x and y inside the view.
    if (p.z <= camera->nearClip || !camera->view().pixelRect(camera->screenSize()).contains({p.x, p.y})) return false;
    pixels = {p.x, p.y};
    return true;
}

bool projectToCanvas(silk::World& world, silk::Vector3 at, silk::Vector2& canvas, silk::Vector2* pixels) {
    silk::Vector2 px;
    if (!project(world, at, px)) return false;
    canvas = toCanvas(world, px);
    if (pixels) *pixels = px;
    return true;
}

bool uiCentre(silk::World& world, const silk::GameObject& element, silk::Vector2& canvas) {
    silk::ui::UiSystem* ui = silk::ui::UiSystem::find(world);
    silk::Vector2 px;
    if (!ui || !ui->screenCenter(element, px)) return false;
    const silk::Vector2 screen = silk::Input::of(world).screenSize();
    if (screen.x <= 0 || screen.y <= 0) return false;
    canvas = toCanvas(world, px);
    return true;
}

bool overUi(silk::World& world, silk::Vector2 pixels) { return silk::Input::of(world).isOverUi(pixels); }

Verdict tap(Autoplay& player, const silk::GameObject& element) {
    player.command("tap-ui " + element.path());
    return frames(player, 2);
}

Verdict tapAt(Autoplay& player, silk::Vector2 canvas) {
    player.command("tap " + point(canvas));
    return Verdict::Continue;
}

Verdict tapWorld(Autoplay& player, const silk::GameObject& object) {
    player.command("tap-world " + object.path());
    return Verdict::Continue;
}

Verdict press(Autoplay& player, silk::Vector2 canvas) {
    player.command("press " + point(canvas));
    return Verdict::Continue;
}

Verdict release(Autoplay& player) {
    player.command("release");
    return Verdict::Continue;
}

Verdict drag(Autoplay& player, silk::Vector2 from, silk::Vector2 to, float seconds) {
    char duration[32];
    std::snprintf(duration, sizeof duration, "%g", seconds);
    player.command("drag " + point(from) + " " + point(to) + " " + duration);
    return Verdict::Continue;
}

Verdict swipe(silk::World& world, Autoplay& player, const silk::GameObject& area, float canvasUnits) {
    silk::Vector2 middle;
    // Nothing is dragged here, but the wait still gives the script something to run before the
    // driver looks again.
    if (!uiCentre(world, area, middle)) return wait(player);
    // The sign of canvasUnits sets the direction: with the middle at x 500, -200 draws from 600 to
    // 400, and 200 from 400 to 600.
    drag(player, {middle.x - canvasUnits / 2, middle.y}, {middle.x + canvasUnits / 2, middle.y}, 0.3f);
    return wait(player, "0.7");
}

Verdict joystick(Autoplay& player, silk::Vector2 direction) {
    char line[64];
    // Fixed decimals keep the line short and free of exponents: (1, -0.5) becomes "joystick 1.000
    // -0.500".
    std::snprintf(line, sizeof line, "joystick %.3f %.3f", direction.x, direction.y);
    player.command(line);
    return Verdict::Continue;
}

Verdict wait(Autoplay& player, const char* seconds) {
    player.command(std::string("wait ") + seconds);
    return Verdict::Continue;
}

Verdict frames(Autoplay& player, int count) {
    player.command("frames " + std::to_string(count));
    return Verdict::Continue;
}

}  // namespace autoplay
