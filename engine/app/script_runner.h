#pragma once
// Scripted runs: one command a line, `#` comments. Commands expand into small actions (input, waits,
// calls) that run between frames; every other layer adds its own commands (taps on UI elements, the
// Android side, screenshots) through `addCommand`.
//
// Fingers, keys and the joystick go through the world's input sequencer (`Input::script()`), the same
// one tests use, so a script presses, drags and spreads fingers exactly as a test does. The runner keeps
// its own timeline for waits and calls: several runners (a script and the built-in player) can run side
// by side, each waiting on its own clock, their input meeting in the one sequencer.
//
// A line runs once the input of the lines before it has reached the game (the frame it landed in has
// run), so a line sees what a tap before it did.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace silk {

class ScriptedInput;

class ScriptRunner {
public:
    // Canvas units: every coordinate in a script is in a 1080 x 1920 space, origin bottom-left.
    static constexpr float kCanvasWidth = 1080, kCanvasHeight = 1920;
    // The longest wait or drag a script may ask for (a day of game time), and as many frames.
    static constexpr double kMaxSeconds = 24 * 3600;
    static constexpr long kMaxFrames = 24L * 3600 * 60;
    // Fingers `touches` may hold besides the pointer.
    static constexpr int kMaxTouches = 10;

    using Args = std::vector<std::string>;
    // Runs a command; queue actions with the helpers below. Return false with `error` to fail the run.
    using Command = std::function<bool(ScriptRunner& runner, const Args& args, std::string& error)>;

    // `origin` names the lines pushed one at a time in error messages ("autoplay").
    explicit ScriptRunner(World& world, std::string origin = "script");

    void addCommand(const std::string& name, Command command);
    bool hasCommand(const std::string& name) const { return commands_.count(name) > 0; }

    // Parses a whole script; false with the line's error. Commands are checked by name now and run later.
    bool load(const std::string& text, const std::string& fileName, std::string& error);
    // The same from a file, which must be a regular one of at most kMaxScriptBytes.
    bool loadFile(const std::string& path, std::string& error);
    static constexpr std::size_t kMaxScriptBytes = 64u << 20;
    // Appends one command line (the autoplay player feeds its runner this way).
    bool push(const std::string& line, std::string& error);

    // Runs actions until one needs frames to pass; call once before each frame.
    void beforeFrame();
    // Nothing left to do, and the input handed on has reached the game.
    bool idle() const;
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // --- For commands ------------------------------------------------------------------------
    World& world() { return world_; }
    // Canvas units to the input's screen pixels and back.
    Vector2 toPixels(Vector2 canvas) const;
    Vector2 toCanvas(Vector2 pixels) const;
    // Input through the sequencer, handed on in order when the runner reaches it.
    void queueInput(std::function<void(ScriptedInput& fingers)> fn);
    void queuePress(int finger, Vector2 canvas);
    void queueMove(int finger, Vector2 canvas);
    void queueRelease(int finger);
    // A tap: press, one frame, release.
    void queueTap(Vector2 canvas);
    void queueDrag(Vector2 from, Vector2 to, float seconds);
    void queueFrames(int frames);
    void queueSeconds(float seconds);
    void queueCall(std::function<bool(std::string& error)> fn);

    // Argument parsing; false with an error naming the value. A number must be finite.
    static bool number(const std::string& text, float& out, std::string& error);
    static bool number(const std::string& text, float low, float high, float& out, std::string& error);
    static bool wholeNumber(const std::string& text, long low, long high, long& out, std::string& error);
    // Two numbers from args[i], args[i + 1]: a point on the canvas.
    static bool canvasPoint(const Args& args, size_t i, Vector2& out, std::string& error);

private:
    struct Line {
        std::string file;
        int number = 0;
        Args args;
    };
    struct Action {
        enum Kind { Input, Frames, Seconds, Call } kind = Frames;
        int frames = 0;
        float seconds = 0;
        std::function<void(ScriptedInput&)> input;
        std::function<bool(std::string&)> call;
    };
    bool waiting() const;
    bool inputPlayed() const;
    void fail(const std::string& message);
    static bool tokenize(const std::string& line, Args& out, std::string& error);
    void addBuiltins();

    World& world_;
    std::string origin_;
    std::map<std::string, Command> commands_;
    std::deque<Line> lines_;
    std::deque<Action> actions_;
    Line current_;              // the line whose actions are running, for errors
    uint64_t inputMark_ = 0;    // the last action handed to the sequencer
    int framesLeft_ = 0;
    double resumeAt_ = -1;
    std::string error_;
};

}  // namespace silk
