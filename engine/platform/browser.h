#pragma once
// Opens an address in the system browser. Only http and https addresses get through, and they go to
// the launcher as one argument, never through a shell.

#include <functional>
#include <string>
#include <string_view>

namespace silk::browser {

// Hands a checked address to the system; answers whether it could be started.
using Launcher = std::function<bool(const std::string& address)>;

// Refuses (with an error in the log) anything but a well-formed http or https address.
bool open(std::string_view address);

// The default runs xdg-open without waiting for it; the Android app sets one that asks the system
// there. An empty launcher puts the default back.
void setLauncher(Launcher launcher);

// Starts xdg-open with the address as its only argument.
bool launchXdgOpen(const std::string& address);

}  // namespace silk::browser
