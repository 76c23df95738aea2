// Scripts: any text either loads whole or is refused with the file, the line and the reason; loaded
// whole or pushed a line at a time (as the built-in player feeds its runner), it is taken or refused
// alike; and run for a few seconds of frames, a command that cannot use its arguments fails the run on
// its own line.
//
// Parsing checks command names only; a line's arguments are read when it runs, so the lines run too.
// The commands that write files (dump; screenshot among the renderer's) and the other layers' commands
// are stand-ins here that take any arguments and touch nothing, so a script may name them.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/script_runner.h"
#include "engine/core/world.h"
#include "engine/data/dump.h"
#include "engine/input/input.h"
#include "tests/fuzz/fuzz_seeds.h"

namespace {

using silk::ScriptRunner;

constexpr const char* kFile = "fuzz.script";
// Twelve seconds in frames of a twentieth: past the waits of the shipped scripts.
constexpr int kFrames = 240;
constexpr float kFrame = 0.05f;

void writeSeeds(const std::string& dir) {
    fuzz::copyTree(SILK_FIXTURE_DIR "/scripts", dir, ".txt");
    const char* const lines[] = {
        "wait 1.5", "frames 3", "press 540 960", "move 10 1900", "release", "tap 1080 0",
        "drag 0 0 1080 1920 0.25", "touches 3\ntouches 0", "joystick -1 0.5\njoystick 0 0", "pause\nwait 0\nresume",
        "quit", "dump out.json", "tap-ui \"Canvas/Login/Start\" # a comment", "text Canvas/Name \"\\\"张三\\\" \\\\\"",
        "android login ok\r\n\tandroid close agreement", "tap-world 1 2 3", "screenshot shot.png",
    };
    int n = 0;
    for (const char* line : lines) fuzz::writeFile(dir, "line_" + std::to_string(n++) + ".txt", line);
}

// The other layers' commands, and stand-ins for the ones that write files.
void addStandIns(ScriptRunner& runner) {
    for (const char* name : {"tap-ui", "text", "android", "tap-world", "screenshot"})
        runner.addCommand(name, [](ScriptRunner&, const ScriptRunner::Args&, std::string&) { return true; });
    runner.addCommand("dump", [](ScriptRunner& r, const ScriptRunner::Args& a, std::string& e) {
        if (a.size() != 1) return e = "expects 1 argument", false;
        r.queueCall([&r](std::string&) { return (void)silk::dumpWorld(r.world()).dump(2), true; });
        return true;
    });
}

// "FILE:N: reason" with N a line of the text; the reason, or empty when the error is not of that form.
std::string reason(const std::string& error, const std::string& file, int lines) {
    if (error.rfind(file + ":", 0) != 0) return {};
    size_t at = file.size() + 1, end = at;
    while (end < error.size() && error[end] >= '0' && error[end] <= '9') ++end;
    if (end == at || end - at > 9 || error.compare(end, 2, ": ") != 0) return {};
    const int n = std::stoi(error.substr(at, end - at));
    return n >= 1 && n <= lines ? error.substr(end + 2) : std::string();
}

struct Run {
    silk::World world;
    ScriptRunner runner{world, "autoplay"};
    Run() {
        silk::Input::of(world).setScreenSize(540, 960);
        addStandIns(runner);
    }
    void frames() {
        for (int i = 0; i < kFrames && !runner.failed() && !runner.idle(); ++i) {
            runner.beforeFrame();
            world.frame(kFrame);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start(*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(data, data + size);
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const int count = static_cast<int>(lines.size());

    Run whole;
    std::string error;
    const bool loaded = whole.runner.load(text, kFile, error);
    fuzz::require(loaded == error.empty(), loaded ? "a script loaded with an error" : "a script refused without an error");
    fuzz::require(loaded || !reason(error, kFile, count).empty(), "a refusal that names no line of the script");
    // SILK_FUZZ_SHOW=1 prints why an input is refused or fails: for checking that seeds run.
    static const bool show = std::getenv("SILK_FUZZ_SHOW") != nullptr;
    if (show && !loaded) std::fprintf(stderr, "refused: %s\n", error.c_str());

    // Line by line, the first refusal is the same, on the same line.
    Run pushed;
    int refusedAt = 0;
    std::string pushError;
    for (int i = 0; i < count && refusedAt == 0; ++i)
        if (!pushed.runner.push(lines[i], pushError)) refusedAt = i + 1;
    fuzz::require(loaded == (refusedAt == 0), "a script taken whole but not line by line, or the other way round");
    if (!loaded) {
        fuzz::require(error.rfind(std::string(kFile) + ":" + std::to_string(refusedAt) + ": ", 0) == 0 &&
                          reason(error, kFile, count) == reason(pushError, "autoplay", 1),
                      "a script refused whole and line by line for different reasons");
        return 0;
    }

    whole.frames();
    pushed.frames();
    fuzz::require(whole.runner.failed() == pushed.runner.failed(), "a script fails whole but not line by line");
    if (show && whole.runner.failed()) std::fprintf(stderr, "failed: %s\n", whole.runner.error().c_str());
    if (whole.runner.failed()) {
        const std::string why = reason(whole.runner.error(), kFile, count);
        fuzz::require(!why.empty(), "a failed run that names no line of the script");
        fuzz::require(why == reason(pushed.runner.error(), "autoplay", count), "a run fails whole and line by line for different reasons");
    }
    return 0;
}
