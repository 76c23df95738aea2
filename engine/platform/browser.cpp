/*
 * Checks an address and hands it to a replaceable launcher, which by default spawns xdg-open.
 * open() parses first and stops on a refusal, so the launcher it runs sees just addresses that
 * passed. The launcher lives in a function static guarded by one mutex, which setLauncher() and
 * open() both take.
 */
#include "engine/platform/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/http.h"

extern char** environ;

namespace silk::browser {
namespace {

std::mutex& launcherMutex() {
    static std::mutex m;
    return m;
}

Launcher& launcher() {
    static Launcher l = launchXdgOpen;
    return l;
}

// Bad input is echoed to the log; control characters must not garble it.
std::string printable(std::string_view text) {
    // Caps the echo at 200 bytes; bytes of 0x80 and above pass through, so UTF-8 text stays
    // readable.
    std::string out(text.substr(0, 200));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace

bool launchXdgOpen(const std::string& address) {
    std::string program = "xdg-open";
    std::string arg = address;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself instead of reporting it through errno.
    if (rc != 0) {
        log::error("browser: cannot start xdg-open: ", std::strerror(rc));
        return false;
    }
    // Reaped in the background so the frame loop never waits on the browser.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::exception& e) {
        log::warning("browser: xdg-open started but cannot be waited for: ", e.what());
    }
    return true;
}

bool open(std::string_view address) {
    std::string why;
    if (!http::parseUrl(address, &why)) {
        log::error("browser: not opening \"", printable(address), "\": ", why);
        return false;
    }
    Launcher run;
    {
        std::lock_guard lock(launcherMutex());
        // Copied so that it runs outside the lock: a launcher may call setLauncher() without
        // deadlocking, and a slow one holds up no other thread here.
        run = launcher();
    }
    std::string checked(address);
    if (!run(checked)) {
        log::error("browser: could not open ", checked);
        return false;
    }
    log::info("browser: opened ", checked);
    return true;
}

void setLauncher(Launcher l) {
    std::lock_guard lock(launcherMutex());
    launcher() = l ? std::move(l) : Launcher(launchXdgOpen);
}

}  // namespace silk::browser
