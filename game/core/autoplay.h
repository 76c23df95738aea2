#pragma once
// The built-in player of `--autoplay`. It acts only the way a person would: each scene that needs
// doing something registers a driver that looks at the world and queues script commands (taps on UI
// elements and the screen, waits); the app runs them through the same input path as a real finger.

#include <functional>
#include <map>
#include <string>

#include "engine/app/app.h"

class Autoplay {
public:
    enum class Verdict { Continue, Done, Failed };
    // Called whenever the script queue is empty while the scene is active. Queue commands through
    // `command`; return Done when the run has reached what the player set out to do, Failed (after
    // `fail`) when it cannot get on.
    using Driver = std::function<Verdict(silk::App& app, Autoplay& player)>;

    static Autoplay& instance();
    // Drivers register at start-up, one per scene name (a later registration replaces the earlier).
    static void addScene(const std::string& scene, Driver driver);

    // The app's autoplay hook.
    silk::AutoplayStep step(silk::App& app);

    // Queues one script line; a bad line ends the run with an error.
    void command(silk::App& app, const std::string& line);
    // Seconds the current scene has been active, for drivers that wait for something to appear.
    double secondsInScene(const silk::App& app) const;
    bool failed() const { return failed_; }
    // Ends the run with an error: the player could not do what the scene needs.
    void fail(const std::string& why);

    // A scene the player has no driver for is given this long before the run is called stuck.
    static constexpr double kStuckSeconds = 180;

private:
    std::map<std::string, Driver> drivers_;
    std::string scene_;
    double sceneSince_ = 0;
    bool failed_ = false;
};

// Registers a driver from a .cpp: AUTOPLAY_SCENE("Lobby", [](silk::App& app, Autoplay& p) { ... });
struct AutoplayRegistrar {
    AutoplayRegistrar(const char* scene, Autoplay::Driver driver) { Autoplay::addScene(scene, std::move(driver)); }
};
#define AUTOPLAY_CONCAT2(a, b) a##b
#define AUTOPLAY_CONCAT(a, b) AUTOPLAY_CONCAT2(a, b)
#define AUTOPLAY_SCENE(scene, ...) \
    static const AutoplayRegistrar AUTOPLAY_CONCAT(autoplayScene_, __LINE__)(scene, __VA_ARGS__)
