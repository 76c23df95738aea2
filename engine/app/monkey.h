#pragma once
// `--monkey SEED`: seeded random input for a number of events, through the same input path as the
// script runner and the built-in player (its own command timeline, their input sequencer), to shake
// out crashes, sanitizer reports, error lines and hangs that a player could cause.
//
// An event is one of: a tap on an active, interactable UI element of the loaded scenes (the most
// likely, so the run gets through the consent panel and the menus into levels), a tap anywhere, a
// drag (anywhere or from a joystick or drag area), a long press, several fingers held, a joystick
// deflection, a key, any bytes typed into an input field, a wait, a pause and resume of the app, and
// an answer of the desktop Android side (a failing login, advertisements not ready, not rewarded or
// closed early). The desktop agreement dialog is closed through its own control.
//
// The same seed on the same build and assets plays the same run (headless frames are fixed), so a
// seed that fails is its own reproducer; the run prints it at the start and every few hundred events
// where it is.

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "engine/app/script_runner.h"
#include "engine/core/world.h"

namespace silk {

class Monkey {
public:
    Monkey(World& world, std::uint64_t seed, long events);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Its own timeline; the app adds the script commands of the other layers (android, tap-ui, ...).
    ScriptRunner& commands() { return commands_; }

    // Before each frame: plays what is queued and picks the next event once that is done.
    void beforeFrame();
    bool done() const { return played_ >= events_ && commands_.idle(); }
    bool failed() const { return commands_.failed(); }
    long played() const { return played_; }

    // A frame that takes this long in real time is taken for a hang: the run stops with the seed.
    static constexpr int kHangSeconds = 30;
    // Every this many events the log says where the run is.
    static constexpr long kReportEvery = 500;

private:
    void next();
    void tapUi();
    void tapAnywhere();
    void drag();
    void dragControl();
    void longPress();
    void fingers();
    void joystick();
    void key();
    void typeText();
    void wait();
    void pauseAndResume();
    void android();
    bool closeAgreementDialog();
    void line(const std::string& command);

    float uniform(float low, float high);
    int between(int low, int high);  // inclusive
    bool chance(double p);
    std::string point();

    World& world_;
    ScriptRunner commands_;
    std::uint64_t seed_;
    long events_;
    long played_ = 0;
    std::mt19937_64 random_;
    int fingersHeld_ = 0;
    std::set<std::string> scenesSeen_;

    std::atomic<long> frames_{0};
    std::atomic<bool> stop_{false};
    std::thread watchdog_;
};

}  // namespace silk
