/*
 * Parses script text into lines and plays them between frames. load checks a whole text and
 * appends its lines to lines_; beforeFrame then works through two queues. It hands input at the
 * front of actions_ to the world's sequencer, and once that input has played it runs the next wait
 * or call, or, with actions_ empty, has the next line's command fill it again. The built-in
 * commands check their arguments and queue actions, and touch the world only when those run.
 * Commands must be added before text naming them is loaded, and beforeFrame must run once a frame
 * because it counts frames by its own calls.
 */
#include "engine/app/script_runner.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "engine/core/log.h"
#include "engine/data/dump.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/files.h"

namespace silk {

// The built-ins go in before any text can be loaded, since load refuses a name it cannot find.
ScriptRunner::ScriptRunner(World& world, std::string origin) : world_(world), origin_(std::move(origin)) {
    addBuiltins();
}

// A name added twice keeps the later command. Lines look their command up when they run, so a
// replacement also reaches lines already loaded.
void ScriptRunner::addCommand(const std::string& name, Command command) { commands_[name] = std::move(command); }

// Splits a line at blanks; a quoted token may hold blanks or # and may be empty. A quote counts
// only where a token starts, so a"b stays one token as typed.
bool ScriptRunner::tokenize(const std::string& line, Args& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // Tested only where a token would start, so the # in a#b is kept.
        if (i >= line.size() || line[i] == '#') break;
        std::string token;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                // A backslash makes the next character literal: \" does not close the quote, and
                // \n gives a plain n.
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                token += line[i++];
            }
            if (i >= line.size()) {
                error = "unterminated quote";
                return false;
            }
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') token += line[i++];
        }
        out.push_back(std::move(token));
    }
    return true;
}

bool ScriptRunner::load(const std::string& text, const std::string& fileName, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    std::vector<Line> parsed;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so errors give the line's place in
        // the text, starting from 1.
        ++n;
        Line line{fileName, n, {}};
        std::string why;
        if (!tokenize(raw, line.args, why)) {
            error = fileName + ":" + std::to_string(n) + ": " + why;
            return false;
        }
        // Lines without tokens never reach lines_, so beforeFrame can take args[0] without a
        // check.
        if (line.args.empty()) continue;
        if (!commands_.count(line.args[0])) {
            error = fileName + ":" + std::to_string(n) + ": unknown command \"" + line.args[0] + "\"";
            return false;
        }
        parsed.push_back(std::move(line));
    }
    // Appended only once the whole text has parsed: a bad line queues nothing of its text and
    // leaves the lines already waiting as they were.
    for (auto& l : parsed) lines_.push_back(std::move(l));
    return true;
}

bool ScriptRunner::loadFile(const std::string& path, std::string& error) {
    // A folder opens as a stream that reads as empty, and a FIFO would wait for a writer: readFile
    // refuses both, like anything but a regular file.
    FileRead file = readFile(path, kMaxScriptBytes);
    if (!file.ok()) {
        error = "cannot open script " + path + (file.status == ReadStatus::Missing ? "" : " (" + file.error + ")");
        return false;
    }
    return load(file.bytes, path, error);
}

bool ScriptRunner::push(const std::string& line, std::string& error) { return load(line, origin_, error); }

// Scales each axis on its own: on a 720 x 1280 screen, canvas 540, 960 becomes 360, 640.
Vector2 ScriptRunner::toPixels(Vector2 canvas) const {
    Vector2 size = Input::of(world_).screenSize();
    return {canvas.x * size.x / kCanvasWidth, canvas.y * size.y / kCanvasHeight};
}

Vector2 ScriptRunner::toCanvas(Vector2 pixels) const {
    Vector2 size = Input::of(world_).screenSize();
    return {pixels.x * kCanvasWidth / size.x, pixels.y * kCanvasHeight / size.y};
}

// --- Queueing ----------------------------------------------------------------------------------

void ScriptRunner::queueInput(std::function<void(ScriptedInput&)> fn) {
    Action a;
    a.kind = Action::Input;
    a.input = std::move(fn);
    actions_.push_back(std::move(a));
}

// The point is converted when the press is handed on, not when the command runs, so it uses the
// screen size of that moment. Moves, taps and drags do the same.
void ScriptRunner::queuePress(int finger, Vector2 canvas) {
    queueInput([this, finger, canvas](ScriptedInput& s) {
        Vector2 p = toPixels(canvas);
        s.press(p.x, p.y, finger);
    });
}

void ScriptRunner::queueMove(int finger, Vector2 canvas) {
    queueInput([this, finger, canvas](ScriptedInput& s) {
        Vector2 p = toPixels(canvas);
        s.move(p.x, p.y, finger);
    });
}

void ScriptRunner::queueRelease(int finger) {
    queueInput([finger](ScriptedInput& s) { s.release(finger); });
}

void ScriptRunner::queueTap(Vector2 canvas) {
    queueInput([this, canvas](ScriptedInput& s) {
        Vector2 p = toPixels(canvas);
        s.tap(p.x, p.y);
    });
}

void ScriptRunner::queueDrag(Vector2 from, Vector2 to, float seconds) {
    queueInput([this, from, to, seconds](ScriptedInput& s) { s.drag(toPixels(from), toPixels(to), seconds); });
}

void ScriptRunner::queueFrames(int frames) {
    Action a;
    a.kind = Action::Frames;
    a.frames = frames;
    actions_.push_back(std::move(a));
}

void ScriptRunner::queueSeconds(float seconds) {
    Action a;
    a.kind = Action::Seconds;
    a.seconds = seconds;
    actions_.push_back(std::move(a));
}

// When fn returns false its error ends the run; fail adds the file and line but not the command's
// name.
void ScriptRunner::queueCall(std::function<bool(std::string&)> fn) {
    Action a;
    a.kind = Action::Call;
    a.call = std::move(fn);
    actions_.push_back(std::move(a));
}

// --- Arguments ---------------------------------------------------------------------------------

namespace {

// "nan", "inf" and numbers past a float's range parse, but no command has a use for them.
bool finiteNumber(const std::string& text, double& out, std::string& error) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    // All of the text must be used up, so 12px is refused. Empty text needs its own test, because
    // there strtod also stops at the terminator.
    if (text.empty() || *end != '\0') return error = "\"" + text + "\" is not a number", false;
    // The float limit is tested on the double, before number() narrows it: 1e39 fits a double but
    // not a float.
    if (errno == ERANGE || !std::isfinite(out) || std::fabs(out) > std::numeric_limits<float>::max())
        return error = "\"" + text + "\" is not a finite number", false;
    return true;
}

}  // namespace

bool ScriptRunner::number(const std::string& text, float& out, std::string& error) {
    double v;
    if (!finiteNumber(text, v, error)) return false;
    out = static_cast<float>(v);
    return true;
}

// Both ends are allowed. A nan would pass both comparisons, so this relies on finiteNumber having
// refused it.
bool ScriptRunner::number(const std::string& text, float low, float high, float& out, std::string& error) {
    if (!number(text, out, error)) return false;
    if (out < low || out > high) {
        std::ostringstream s;
        s << text << " is out of range (" << low << " to " << high << ")";
        return error = s.str(), false;
    }
    return true;
}

// Parses through a double, so 3.0 and 1e2 count as whole numbers and 2.5 does not.
bool ScriptRunner::wholeNumber(const std::string& text, long low, long high, long& out, std::string& error) {
    double v;
    if (!finiteNumber(text, v, error)) return false;
    // The range first: converting a number beyond a long's range is undefined.
    if (v < static_cast<double>(low) || v > static_cast<double>(high) || v != std::floor(v))
        return error = text + " is not a whole number from " + std::to_string(low) + " to " + std::to_string(high), false;
    out = static_cast<long>(v);
    return true;
}

// Reads args[i + 1] without checking the size, so callers must check the argument count first.
bool ScriptRunner::canvasPoint(const Args& args, size_t i, Vector2& out, std::string& error) {
    return number(args[i], 0, kCanvasWidth, out.x, error) && number(args[i + 1], 0, kCanvasHeight, out.y, error);
}

// --- Running -----------------------------------------------------------------------------------

bool ScriptRunner::waiting() const { return framesLeft_ > 0 || resumeAt_ >= 0; }

// A mark of 0 means this runner has handed nothing on. Asking about its own mark keeps it from
// waiting for input another runner queues later.
bool ScriptRunner::inputPlayed() const { return inputMark_ == 0 || Input::of(world_).script().played(inputMark_); }

// A pending wait counts as work, so a script ending in "wait 5" is not idle until the wait has run
// out.
bool ScriptRunner::idle() const { return lines_.empty() && actions_.empty() && !waiting() && inputPlayed(); }

// Nothing clears error_, so from here on failed() holds and beforeFrame returns at once.
void ScriptRunner::fail(const std::string& message) {
    error_ = current_.file + ":" + std::to_string(current_.number) + ": " + message;
    log::error("script: ", error_);
    lines_.clear();
    actions_.clear();
}

void ScriptRunner::beforeFrame() {
    if (failed()) return;
    // With "frames 3" the call that reaches the action returns with 3 left, the next two return
    // with 2 and 1, and the one after goes on: three frames have run in between.
    if (framesLeft_ > 0) {
        if (--framesLeft_ > 0) return;
    }
    if (resumeAt_ >= 0) {
        // The small margin keeps a clock that lands a rounding error short of resumeAt_ from
        // costing another frame.
        if (world_.clock().time + 1e-9 < resumeAt_) return;
        resumeAt_ = -1;
    }
    while (!failed()) {
        // Input hands on without waiting, in order; everything else waits until it has reached the game.
        if (!actions_.empty() && actions_.front().kind == Action::Input) {
            Action a = std::move(actions_.front());
            actions_.pop_front();
            ScriptedInput& fingers = Input::of(world_).script();
            uint64_t before = fingers.queued();
            a.input(fingers);
            // The mark moves only if the action queued something; otherwise there is nothing new
            // to wait for.
            if (fingers.queued() != before) inputMark_ = fingers.queued();
            continue;
        }
        // Holds back waits as well as calls and lines, so "frames 3" after a tap starts counting
        // once the tap has played.
        if (!inputPlayed()) return;
        if (actions_.empty()) {
            if (lines_.empty()) return;
            // A line is taken only when the one before has used up its actions, so current_ names
            // the right line if an action fails.
            current_ = std::move(lines_.front());
            lines_.pop_front();
            std::string error;
            Args args(current_.args.begin() + 1, current_.args.end());
            // at() finds the command because load checked the name and commands are never removed.
            if (!commands_.at(current_.args[0])(*this, args, error)) {
                fail(current_.args[0] + ": " + error);
                return;
            }
            // Goes round again, so the actions just queued can start in this same call.
            continue;
        }
        Action a = std::move(actions_.front());
        actions_.pop_front();
        switch (a.kind) {
            case Action::Input: break;  // handed on above
            case Action::Frames:
                framesLeft_ = a.frames;
                // "frames 0" falls through and costs no frame, unlike "wait 0".
                if (framesLeft_ > 0) return;
                break;
            case Action::Seconds:
                // Counted from the moment the action is reached, not from when the line was
                // loaded.
                resumeAt_ = world_.clock().time + a.seconds;
                framesLeft_ = 1;  // at least one frame, even for "wait 0"
                return;
            case Action::Call: {
                std::string error;
                if (!a.call(error)) {
                    fail(error);
                    return;
                }
                break;
            }
        }
    }
}

// --- The built-in commands ---------------------------------------------------------------------

void ScriptRunner::addBuiltins() {
    auto needArgs = [](const Args& a, size_t n, std::string& error) {
        if (a.size() != n) {
            error = "expects " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", got " + std::to_string(a.size());
            return false;
        }
        return true;
    };
    const auto maxSeconds = static_cast<float>(kMaxSeconds);
    // The lambdas capture needArgs and maxSeconds by value because they outlive this function.
    addCommand("wait", [needArgs, maxSeconds](ScriptRunner& r, const Args& a, std::string& e) {
        float s;
        if (!needArgs(a, 1, e) || !number(a[0], 0, maxSeconds, s, e)) return false;
        r.queueSeconds(s);
        return true;
    });
    addCommand("frames", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        long n;
        if (!needArgs(a, 1, e) || !wholeNumber(a[0], 0, kMaxFrames, n, e)) return false;
        r.queueFrames(static_cast<int>(n));
        return true;
    });
    addCommand("press", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        Vector2 p;
        // The count is tested first, and || stops at the first failure, so canvasPoint never reads
        // past the arguments.
        if (!needArgs(a, 2, e) || !canvasPoint(a, 0, p, e)) return false;
        r.queuePress(0, p);
        return true;
    });
    addCommand("move", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        Vector2 p;
        if (!needArgs(a, 2, e) || !canvasPoint(a, 0, p, e)) return false;
        r.queueMove(0, p);
        return true;
    });
    addCommand("release", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        if (!needArgs(a, 0, e)) return false;
        r.queueRelease(0);
        return true;
    });
    addCommand("tap", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        Vector2 p;
        if (!needArgs(a, 2, e) || !canvasPoint(a, 0, p, e)) return false;
        r.queueTap(p);
        return true;
    });
    addCommand("drag", [needArgs, maxSeconds](ScriptRunner& r, const Args& a, std::string& e) {
        Vector2 from, to;
        float s;
        if (!needArgs(a, 5, e) || !canvasPoint(a, 0, from, e) || !canvasPoint(a, 2, to, e) ||
            !number(a[4], 0, maxSeconds, s, e))
            return false;
        r.queueDrag(from, to, s);
        return true;
    });
    addCommand("touches", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        long n;
        if (!needArgs(a, 1, e) || !wholeNumber(a[0], 0, kMaxTouches, n, e)) return false;
        r.queueInput([n](ScriptedInput& s) { s.touches(static_cast<int>(n)); });
        return true;
    });
    addCommand("joystick", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        Vector2 d;
        if (!needArgs(a, 2, e) || !number(a[0], -1, 1, d.x, e) || !number(a[1], -1, 1, d.y, e)) return false;
        r.queueInput([d](ScriptedInput& s) {
            // "joystick 0 0" lets go of the stick rather than holding it at the centre.
            if (d.x == 0 && d.y == 0) s.clearJoystick();
            else s.joystick(d.x, d.y);
        });
        return true;
    });
    addCommand("pause", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        if (!needArgs(a, 0, e)) return false;
        // Queued as a call, so the pause comes after the input of earlier lines has played. The
        // comma discards the result and reports success.
        r.queueCall([&r](std::string&) { return r.world().pause(true), true; });
        return true;
    });
    addCommand("resume", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        if (!needArgs(a, 0, e)) return false;
        r.queueCall([&r](std::string&) { return r.world().pause(false), true; });
        return true;
    });
    addCommand("quit", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        if (!needArgs(a, 0, e)) return false;
        r.queueCall([&r](std::string&) { return r.world().quit(), true; });
        return true;
    });
    addCommand("dump", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        if (!needArgs(a, 1, e)) return false;
        // Copied because the arguments are gone by the time the queued call runs.
        std::string file = a[0];
        r.queueCall([&r, file](std::string& err) {
            std::string text = dumpWorld(r.world()).dump(2);
            FileResult written = writeFileAtomic(file, text);
            // Names the command itself, since a failing call gets no such prefix from beforeFrame.
            if (!written) return err = "dump: " + written.error, false;
            return true;
        });
        return true;
    });
}

}  // namespace silk
