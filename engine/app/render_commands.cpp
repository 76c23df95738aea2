/*
 * Gives a script runner the commands that depend on the render system of its world. One projects
 * an object's position through the main camera and queues a tap there; the other spreads a
 * screenshot over a request, one frame and a check of the result. Arguments are checked at once,
 * while the queued steps run later on the runner's timeline.
 */
#include "engine/app/render_commands.h"

#include <memory>

#include "engine/render/components/camera_component.h"
#include "engine/render/render_system.h"

namespace silk {

bool projectObject(World& world, const std::string& path, Vector2& pixels, std::string& error) {
    GameObject* target = world.findByPath(path);
    if (!target) return error = "no object \"" + path + "\" in the loaded scenes", false;
    RenderSystem& rs = RenderSystem::of(world);
    CameraComponent* cam = rs.mainCamera();
    if (!cam) return error = "no enabled camera to see \"" + path + "\" through", false;
    Vector3 p = cam->worldToScreenPoint(target->transform().position());
    // p.z is the depth in front of the camera, so a point between the camera and its near plane is
    // refused as well.
    if (p.z <= cam->nearClip) return error = "\"" + path + "\" is behind the camera", false;
    // The point has to lie within the part of the screen that this camera draws to, which may be
    // smaller than the whole screen.
    Rect screen = cam->view().pixelRect(rs.screenSize());
    if (!screen.contains({p.x, p.y})) return error = "\"" + path + "\" is off the screen", false;
    pixels = {p.x, p.y};
    return true;
}

void addRenderCommands(ScriptRunner& runner) {
    runner.addCommand("tap-world", [](ScriptRunner& r, const ScriptRunner::Args& a, std::string& e) {
        if (a.size() != 1) return e = "expects 1 argument (an object path)", false;
        Vector2 px;
        if (!projectObject(r.world(), a[0], px, e)) return false;
        // Canvas units are relative to the screen the point was projected on.
        Vector2 screen = RenderSystem::of(r.world()).screenSize();
        // The reverse of what the runner does when the tap is played: pixel 480 on a screen 1920
        // wide is a quarter of kCanvasWidth. The place is fixed now, so an object that moves
        // afterwards is not followed.
        r.queueTap({px.x * ScriptRunner::kCanvasWidth / screen.x, px.y * ScriptRunner::kCanvasHeight / screen.y});
        return true;
    });
    runner.addCommand("screenshot", [](ScriptRunner& r, const ScriptRunner::Args& a, std::string& e) {
        if (a.size() != 1) return e = "expects 1 argument (a PNG file)", false;
        std::string file = a[0];
        // Shared, because the render callback and the final check both run after this handler has
        // returned, and either may be the last to hold it.
        auto result = std::make_shared<int>(-1);  // -1: not drawn yet, 0: failed, 1: written
        r.queueCall([&r, file, result](std::string&) {
            RenderSystem::of(r.world()).requestScreenshot(file, [result](bool ok) { *result = ok ? 1 : 0; });
            return true;
        });
        // The request needs a frame to be drawn before the check can see an outcome; without this
        // step the result would still be -1.
        r.queueFrames(1);
        r.queueCall([file, result](std::string& err) {
            if (*result == 1) return true;
            err = "screenshot: " + file + (*result < 0 ? " was not drawn" : " could not be written (see the log)");
            return false;
        });
        return true;
    });
}

}  // namespace silk
