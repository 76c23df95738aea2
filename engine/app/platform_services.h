#pragma once
// The Android side and the analytics SDK as the frame loop sees them: the Android side the platform
// offers (the activity over JNI on a phone, the desktop stand-in on a computer, or one a test or an
// option hands in), messages from it delivered at the start of each frame to the scene object they
// name, and the `android KEY VALUE` script command for the desktop stand-in.

#include <functional>
#include <memory>
#include <string_view>

#include "engine/app/script_runner.h"
#include "engine/core/world.h"
#include "engine/platform/analytics.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/desktop_android.h"

namespace silk {

// Hands one message to the object it names: every component of it with an operation of that name
// (taking a string or nothing) gets the call. False when nobody took it.
bool deliverAndroidMessage(World& world, const AndroidMessage& message);

// The Android side this platform offers: on a phone the Java half of the bridge that the activity SDL
// runs in holds, reached over JNI; on a computer none (null), so the desktop stand-in answers. A phone whose activity cannot be reached
// also gives null, with the reason in the log, and then plays against the stand-in.
std::unique_ptr<AndroidBridge> platformAndroid();

class PlatformServices final : public WorldSystem {
public:
    // `logEvents` also prints analytics lines to stdout. `android` is the Android side to talk to;
    // null puts the desktop stand-in in its place. It takes part in the frame once installSystems
    // (engine/app/systems.h) has put it first in the world's list.
    PlatformServices(World& world, const std::string& dataFolder, bool logEvents,
                     std::unique_ptr<AndroidBridge> android = platformAndroid());
    ~PlatformServices() override;

    // Puts another Android side in place (null: the desktop stand-in), for a desktop option or a test
    // that talks to Java over an embedded JVM. Meant for before the first frame: messages still
    // queued in the one replaced are dropped, with a warning.
    void useAndroid(std::unique_ptr<AndroidBridge> android);

    // The Android side in use; the process-wide android() is the same one.
    AndroidBridge& bridge() { return other_ ? *other_ : desktop_; }
    bool usesDesktop() const { return !other_; }
    // The desktop stand-in, there even while another side is in use (it then stays silent), so the
    // overlay that watches it never dangles.
    DesktopAndroid& desktop() { return desktop_; }

    void frameStart() override;
    void addScriptCommands(ScriptRunner& runner);
    // "KEY=VALUE" from the command line; false with the reason.
    bool apply(const std::string& keyValue, std::string& error);
    // Hears every setting the desktop stand-in took (a recording keeps them).
    std::function<void(std::string_view key, std::string_view value)> onDesktopSet;

private:
    // Settings reach the desktop stand-in only; the reason when it is not the side in use.
    std::string setDesktop(std::string_view key, std::string_view value);

    World& world_;
    DesktopAndroid desktop_;
    std::unique_ptr<AndroidBridge> other_;
    analytics::DesktopAnalytics analytics_;
};

}  // namespace silk
