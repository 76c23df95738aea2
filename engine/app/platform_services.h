#pragma once
// The Android side and the analytics SDK as the frame loop sees them: the desktop stand-ins on a
// computer, messages from the Android side delivered at the start of each frame to the scene object
// they name, and the `android KEY VALUE` script command.

#include <memory>

#include "engine/app/script_runner.h"
#include "engine/core/world.h"
#include "engine/platform/analytics.h"
#include "engine/platform/desktop_android.h"

namespace silk {

// Hands one message to the object it names: every component of it with an operation of that name
// (taking a string or nothing) gets the call. False when nobody took it.
bool deliverAndroidMessage(World& world, const AndroidMessage& message);

class PlatformServices final : public WorldSystem {
public:
    // `logEvents` also prints analytics lines to stdout. It takes part in the frame once
    // installSystems (engine/app/systems.h) has put it first in the world's list.
    PlatformServices(World& world, const std::string& dataFolder, bool logEvents);
    ~PlatformServices() override;

    void frameStart() override;
    DesktopAndroid& desktop() { return desktop_; }
    void addScriptCommands(ScriptRunner& runner);
    // "KEY=VALUE" from the command line; false with the reason.
    bool apply(const std::string& keyValue, std::string& error);

private:
    World& world_;
    DesktopAndroid desktop_;
    analytics::DesktopAnalytics analytics_;
};

}  // namespace silk
