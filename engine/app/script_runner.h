#pragma once
// Scripted runs: one command a line, `#` comments. Commands expand into small actions (pointer
// events, waits, calls) that run between frames; every other layer adds its own commands (taps on UI
// elements, the Android side, screenshots) through `addCommand`.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace silk {

// Where pointer actions go: the input system in the real game, a recorder in tests. Pixels, origin
// bottom-left.
class PointerSink {
public:
    virtual ~PointerSink() = default;
    virtual void press(int finger, Vector2 pixels) = 0;
    virtual void move(int finger, Vector2 pixels) = 0;
    virtual void release(int finger) = 0;
    virtual Vector2 screenSize() const = 0;
};

class ScriptRunner {
public:
    // Canvas units: every coordinate in a script is in a 1080 x 1920 space, origin bottom-left.
    static constexpr float kCanvasWidth = 1080, kCanvasHeight = 1920;

    using Args = std::vector<std::string>;
    // Runs a command; queue actions with the helpers below. Return false with `error` to fail the run.
    using Command = std::function<bool(ScriptRunner& runner, const Args& args, std::string& error)>;

    ScriptRunner(World& world, PointerSink& pointer);

    void addCommand(const std::string& name, Command command);
    bool hasCommand(const std::string& name) const { return commands_.count(name) > 0; }

    // Parses a whole script; false with the line's error. Commands are checked by name now and run later.
    bool load(const std::string& text, const std::string& fileName, std::string& error);
    bool loadFile(const std::string& path, std::string& error);
    // Appends one command line (the autoplay player feeds the runner this way).
    bool push(const std::string& line, std::string& error);

    // Runs actions until one needs frames to pass; call once before each frame.
    void beforeFrame();
    // Nothing left to do.
    bool idle() const { return lines_.empty() && actions_.empty() && !waiting(); }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // --- For commands ------------------------------------------------------------------------
    World& world() { return world_; }
    PointerSink& pointer() { return pointer_; }
    Vector2 toPixels(Vector2 canvas) const;
    void queuePress(int finger, Vector2 canvas);
    void queueMove(int finger, Vector2 canvas);
    void queueRelease(int finger);
    void queueFrames(int frames);
    void queueSeconds(float seconds);
    void queueCall(std::function<bool(std::string& error)> fn);
    // A tap: press, one frame, release.
    void queueTap(Vector2 canvas);
    void queueDrag(Vector2 from, Vector2 to, float seconds);
    // Parses a number argument; false with an error naming it.
    static bool number(const std::string& text, float& out, std::string& error);

private:
    struct Line {
        std::string file;
        int number;
        Args args;
    };
    struct Action {
        enum Kind { Press, Move, Release, Frames, Seconds, Call } kind = Frames;
        int finger = 0;
        Vector2 canvas;
        int frames = 0;
        float seconds = 0;
        std::function<bool(std::string&)> call;
    };
    static Action action(Action::Kind kind);
    bool waiting() const;
    void fail(const Line& line, const std::string& message);
    static bool tokenize(const std::string& line, Args& out, std::string& error);
    void addBuiltins();

    World& world_;
    PointerSink& pointer_;
    std::map<std::string, Command> commands_;
    std::deque<Line> lines_;
    std::deque<Action> actions_;
    int framesLeft_ = 0;
    double resumeAt_ = -1;
    std::string error_;
    int heldTouches_ = 0;
};

}  // namespace silk
