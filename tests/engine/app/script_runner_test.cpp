// The script runner: its fingers go through the sequencer tests use, frame for frame; a line after input
// runs once that input has reached the game; two runners wait on timelines of their own; numbers no
// command can use fail the script on their line; a script file that is no regular file is refused.
#include "engine/app/script_runner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"

namespace silk {
namespace {

// Sixty frames make one second of game time, so a script's "wait 1" lasts about 60 frames here.
constexpr float kFrame = 1.0f / 60.0f;

// What the game saw of the fingers and the joystick in one frame.
struct Seen {
    bool pressed = false, released = false;
    Vector2 pointer;
    std::vector<std::pair<int, Vector2>> touches;
    bool joystick = false;
    Vector2 deflection;
    // Compares every field exactly, floats included, so two runs are equal only if the game saw
    // the same thing in the same frame.
    bool operator==(const Seen&) const = default;
};

// Reads the input after its phase, every frame.
struct Watcher final : WorldSystem {
    Input* input = nullptr;
    std::vector<Seen> frames;
    void animate(float) override {
        // The values follow the order in which Seen declares its fields; touches starts empty and
        // is filled below.
        Seen s{input->pointerPressed(), input->pointerReleased(), input->pointerPosition(), {},
               input->hasJoystickOverride(), input->joystickOverride()};
        for (const Touch& t : input->touches()) s.touches.emplace_back(t.fingerId, t.position);
        frames.push_back(std::move(s));
    }
};

// A world on a half-size screen, so canvas units and pixels differ.
struct Rig {
    // The watcher gets its input before it joins the world, because animate() uses the pointer
    // without a check. On this 540 by 960 screen a script position is halved: "tap 540 960" lands
    // on pixel 270, 480.
    Rig() {
        log::setEcho(false);
        Input::of(world).setScreenSize(540, 960);
        watcher.input = &Input::of(world);
        world.addSystem(&watcher);
    }
    // Runners go before the world in each frame, so input queued by a script line is seen by the
    // game in that same frame. With no runners it simply advances the world.
    void frames(int n, std::vector<ScriptRunner*> runners = {}) {
        for (int i = 0; i < n; ++i) {
            for (ScriptRunner* r : runners) r->beforeFrame();
            world.frame(kFrame);
        }
    }
    ScriptedInput& fingers() { return Input::of(world).script(); }

    Watcher watcher;  // outlives the world it is added to
    World world;
};

TEST(ScriptRunner, FingersMoveExactlyAsTheSequencerMovesThem) {
    struct Case {
        const char* line;
        std::function<void(ScriptedInput&)> same;  // in pixels of the half-size screen
    };
    // Positions alone are scaled. The drag's 100 and 1000 become 50 and 500 pixels, while its
    // duration, the touch count and the joystick values pass through unchanged.
    const Case cases[] = {
        {"tap 540 960", [](ScriptedInput& s) { s.tap(270, 480); }},
        {"drag 100 960 1000 960 0.25", [](ScriptedInput& s) { s.drag({50, 480}, {500, 480}, 0.25f); }},
        {"touches 4", [](ScriptedInput& s) { s.touches(4); }},
        {"joystick 0.5 -1", [](ScriptedInput& s) { s.joystick(0.5f, -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Rig scripted, direct;
        ScriptRunner runner(scripted.world);
        std::string error;
        ASSERT_TRUE(runner.load(c.line, "same.script", error)) << error;
        // Thirty frames are half a second, which leaves room for the longest case, the 0.25 s drag
        // of about 15 frames.
        scripted.frames(30, {&runner});
        // Queued before the first frame, matching the moment when the runner's beforeFrame()
        // queues its own.
        c.same(direct.fingers());
        direct.frames(30);
        EXPECT_TRUE(runner.idle());
        EXPECT_EQ(scripted.watcher.frames, direct.watcher.frames);
        EXPECT_TRUE(scripted.watcher.frames.front().pressed || !scripted.watcher.frames.front().touches.empty() ||
                    scripted.watcher.frames.front().joystick)
            << "the input lands in the first frame";
    }
}

TEST(ScriptRunner, ALineAfterInputRunsOnceTheInputHasReachedTheGame) {
    Rig rig;
    ScriptRunner runner(rig.world);
    std::vector<bool> releasedBefore;
    // Commands run before the world's frame, so the flag read here is the one left by the frame
    // just finished. A check that ran while the finger was still down would record false.
    runner.addCommand("check", [&](ScriptRunner&, const ScriptRunner::Args&, std::string&) {
        releasedBefore.push_back(Input::of(rig.world).pointerReleased());
        return true;
    });
    std::string error;
    ASSERT_TRUE(runner.load("tap 540 960\ncheck\ndrag 0 0 1080 0 0.1\ncheck\n", "order.script", error)) << error;
    rig.frames(20, {&runner});
    EXPECT_EQ(releasedBefore, (std::vector<bool>{true, true})) << "each check sees the release of the line before";
    EXPECT_TRUE(runner.idle());
}

TEST(ScriptRunner, AWaitInOneRunnerDoesNotHoldAnotherBack) {
    Rig rig;
    // Both runners drive the same world and the same fingers; the waiting is what each keeps to
    // itself.
    ScriptRunner script(rig.world), player(rig.world, "autoplay");
    std::string error;
    ASSERT_TRUE(script.load("wait 1\ntap 100 100\n", "script", error)) << error;
    ASSERT_TRUE(player.push("tap 540 960", error)) << error;
    rig.frames(90, {&script, &player});
    std::vector<std::pair<size_t, Vector2>> presses;
    for (size_t i = 0; i < rig.watcher.frames.size(); ++i)
        if (rig.watcher.frames[i].pressed) presses.emplace_back(i, rig.watcher.frames[i].pointer);
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0], (std::pair<size_t, Vector2>{0, {270, 480}})) << "the player taps at once";
    EXPECT_EQ(presses[1].second, Vector2(50, 50));
    // One frame of tolerance, because a second summed from float steps of 1/60 may be reached a
    // frame early or late.
    EXPECT_NEAR(presses[1].first, 60, 1) << "the script taps after its second";
    EXPECT_TRUE(script.idle());
    EXPECT_TRUE(player.idle());
}

TEST(ScriptRunner, NumbersNoCommandCanUseFailTheScriptOnTheirLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    // The messages separate three failures. A number like 1e39 is too large for a float and counts
    // as not finite; 1e12 is a valid float but beyond what a drag accepts; 2.5 is in range but not
    // whole.
    const Case cases[] = {
        {"frames 3e9", "not a whole number from 0 to"},
        {"frames -1", "not a whole number"},
        {"frames 2.5", "not a whole number"},
        {"frames nan", "not a finite number"},
        {"frames", "expects 1 argument"},
        {"wait nan", "not a finite number"},
        {"wait inf", "not a finite number"},
        {"wait -1", "out of range"},
        {"wait 1e9", "out of range"},
        {"wait 1x", "is not a number"},
        {"drag 0 0 100 100 nan", "not a finite number"},
        {"drag 0 0 100 100 1e12", "out of range"},
        {"drag 0 0 100 100 1e300", "not a finite number"},
        {"drag nan 0 100 100 1", "not a finite number"},
        {"tap 5000 100", "out of range"},
        {"press 100 -5", "out of range"},
        {"move 1e39 5", "not a finite number"},
        {"touches nan", "not a finite number"},
        {"touches 11", "not a whole number from 0 to 10"},
        {"touches -1", "not a whole number"},
        {"touches 2.5", "not a whole number"},
        {"joystick nan 0", "not a finite number"},
        {"joystick 0 2", "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Rig rig;
        ScriptRunner runner(rig.world);
        std::string error;
        ASSERT_TRUE(runner.load(std::string("frames 1\n") + c.line, "bad.script", error)) << error;
        rig.frames(3, {&runner});
        ASSERT_TRUE(runner.failed());
        // The command is the text up to the first space. For "frames" alone find() gives npos, and
        // substr then returns the whole line.
        const std::string command = std::string(c.line).substr(0, std::string(c.line).find(' '));
        // rfind() with position 0 can match at the start alone, so this tests that the error
        // begins with the file, line and command.
        EXPECT_EQ(runner.error().rfind("bad.script:2: " + command + ": ", 0), 0u) << runner.error();
        EXPECT_NE(runner.error().find(c.message), std::string::npos) << runner.error();
        // Arguments are checked before anything is queued, so a drag with one bad number leaves no
        // press behind.
        EXPECT_TRUE(rig.fingers().idle()) << "nothing reached the fingers";
        EXPECT_EQ(Input::of(rig.world).touchCount(), 0);
        EXPECT_FALSE(Input::of(rig.world).hasJoystickOverride());
    }
}

TEST(ScriptRunner, AScriptFileMustBeARegularFile) {
    // mkdtemp() writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/silk-script-file-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the script is loaded.
    std::ofstream(dir / "ok.txt") << "frames 1\n";
    struct Case {
        const char* name;
        const char* error;  // "" when it loads
    };
    const Case cases[] = {
        {"ok.txt", ""},
        {"missing.txt", "cannot open script DIR/missing.txt"},
        // Read as a stream, a folder would be an empty script that passes.
        {"folder", "cannot open script DIR/folder (cannot read DIR/folder: it is a folder)"},
        // And a FIFO would wait for a writer for good; the watchdog fails the test instead.
        {"fifo", "cannot open script DIR/fifo (cannot read DIR/fifo: it is not a regular file)"},
    };
    // If loading blocks, SIGALRM ends the whole test process after 20 seconds. The alarm(0)
    // further down cancels it, or it would strike a later test.
    alarm(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        ScriptRunner runner(rig.world);
        std::string error, want = c.error;
        // Puts the real folder in place of DIR. It loops because some messages name the path
        // twice.
        for (std::size_t at; (at = want.find("DIR")) != std::string::npos;) want.replace(at, 3, dir.string());
        // Loading must succeed exactly when no error is expected, and must then leave the error
        // empty.
        EXPECT_EQ(runner.loadFile((dir / c.name).string(), error), want.empty());
        EXPECT_EQ(error, want);
    }
    alarm(0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace silk
