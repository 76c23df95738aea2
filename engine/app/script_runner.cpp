#include "engine/app/script_runner.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/data/dump.h"
#include "engine/input/input.h"
#include "engine/platform/files.h"

namespace silk {

ScriptRunner::ScriptRunner(World& world, PointerSink& pointer) : world_(world), pointer_(pointer) { addBuiltins(); }

void ScriptRunner::addCommand(const std::string& name, Command command) { commands_[name] = std::move(command); }

bool ScriptRunner::tokenize(const std::string& line, Args& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string token;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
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
        ++n;
        Line line{fileName, n, {}};
        std::string why;
        if (!tokenize(raw, line.args, why)) {
            error = fileName + ":" + std::to_string(n) + ": " + why;
            return false;
        }
        if (line.args.empty()) continue;
        if (!commands_.count(line.args[0])) {
            error = fileName + ":" + std::to_string(n) + ": unknown command \"" + line.args[0] + "\"";
            return false;
        }
        parsed.push_back(std::move(line));
    }
    for (auto& l : parsed) lines_.push_back(std::move(l));
    return true;
}

bool ScriptRunner::loadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open script " + path;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return load(ss.str(), path, error);
}

bool ScriptRunner::push(const std::string& line, std::string& error) { return load(line, "autoplay", error); }

Vector2 ScriptRunner::toPixels(Vector2 canvas) const {
    Vector2 size = pointer_.screenSize();
    return {canvas.x * size.x / kCanvasWidth, canvas.y * size.y / kCanvasHeight};
}

ScriptRunner::Action ScriptRunner::action(Action::Kind kind) {
    Action a;
    a.kind = kind;
    return a;
}

void ScriptRunner::queuePress(int finger, Vector2 canvas) {
    Action a = action(Action::Press);
    a.finger = finger;
    a.canvas = canvas;
    actions_.push_back(std::move(a));
}
void ScriptRunner::queueMove(int finger, Vector2 canvas) {
    Action a = action(Action::Move);
    a.finger = finger;
    a.canvas = canvas;
    actions_.push_back(std::move(a));
}
void ScriptRunner::queueRelease(int finger) {
    Action a = action(Action::Release);
    a.finger = finger;
    actions_.push_back(std::move(a));
}
void ScriptRunner::queueFrames(int frames) {
    Action a = action(Action::Frames);
    a.frames = frames;
    actions_.push_back(std::move(a));
}
void ScriptRunner::queueSeconds(float seconds) {
    Action a = action(Action::Seconds);
    a.seconds = seconds;
    actions_.push_back(std::move(a));
}
void ScriptRunner::queueCall(std::function<bool(std::string&)> fn) {
    Action a = action(Action::Call);
    a.call = std::move(fn);
    actions_.push_back(std::move(a));
}

void ScriptRunner::queueTap(Vector2 canvas) {
    queuePress(0, canvas);
    queueFrames(1);
    queueRelease(0);
}

void ScriptRunner::queueDrag(Vector2 from, Vector2 to, float seconds) {
    queuePress(0, from);
    queueFrames(1);
    // One move a frame at the headless frame rate; the exact count matters less than reaching `to`.
    int steps = std::max(1, static_cast<int>(seconds * 60.0f));
    for (int i = 1; i <= steps; ++i) {
        queueMove(0, Vector2::lerp(from, to, static_cast<float>(i) / steps));
        queueFrames(1);
    }
    queueRelease(0);
}

bool ScriptRunner::number(const std::string& text, float& out, std::string& error) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno == ERANGE) {
        error = "\"" + text + "\" is not a number";
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

bool ScriptRunner::waiting() const { return framesLeft_ > 0 || resumeAt_ >= 0; }

void ScriptRunner::fail(const Line& line, const std::string& message) {
    error_ = line.file + ":" + std::to_string(line.number) + ": " + message;
    log::error("script: ", error_);
    lines_.clear();
    actions_.clear();
}

void ScriptRunner::beforeFrame() {
    if (failed()) return;
    if (framesLeft_ > 0) {
        if (--framesLeft_ > 0) return;
    }
    if (resumeAt_ >= 0) {
        if (world_.clock().time + 1e-9 < resumeAt_) return;
        resumeAt_ = -1;
    }
    while (!failed()) {
        if (actions_.empty()) {
            if (lines_.empty()) return;
            Line line = std::move(lines_.front());
            lines_.pop_front();
            std::string error;
            Args args(line.args.begin() + 1, line.args.end());
            if (!commands_.at(line.args[0])(*this, args, error)) {
                fail(line, line.args[0] + ": " + error);
                return;
            }
            continue;
        }
        Action a = std::move(actions_.front());
        actions_.pop_front();
        switch (a.kind) {
            case Action::Press: pointer_.press(a.finger, toPixels(a.canvas)); break;
            case Action::Move: pointer_.move(a.finger, toPixels(a.canvas)); break;
            case Action::Release: pointer_.release(a.finger); break;
            case Action::Frames:
                framesLeft_ = a.frames;
                if (framesLeft_ > 0) return;
                break;
            case Action::Seconds:
                resumeAt_ = world_.clock().time + a.seconds;
                framesLeft_ = 1;  // at least one frame, even for "wait 0"
                return;
            case Action::Call: {
                std::string error;
                if (!a.call(error)) {
                    error_ = error;
                    log::error("script: ", error);
                    lines_.clear();
                    actions_.clear();
                    return;
                }
                break;
            }
        }
    }
}

void ScriptRunner::addBuiltins() {
    auto needArgs = [](const Args& a, size_t n, std::string& error) {
        if (a.size() != n) {
            error = "expects " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", got " + std::to_string(a.size());
            return false;
        }
        return true;
    };
    auto point = [](const Args& a, size_t i, Vector2& out, std::string& error) {
        return number(a[i], out.x, error) && number(a[i + 1], out.y, error);
    };
    addCommand("wait", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        float s;
        if (!needArgs(a, 1, e) || !number(a[0], s, e)) return false;
        if (s < 0) return e = "a wait cannot be negative", false;
        r.queueSeconds(s);
        return true;
    });
    addCommand("frames", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        float n;
        if (!needArgs(a, 1, e) || !number(a[0], n, e)) return false;
        if (n < 0 || n != static_cast<int>(n)) return e = "frames takes a whole number", false;
        r.queueFrames(static_cast<int>(n));
        return true;
    });
    addCommand("press", [needArgs, point](ScriptRunner& r, const Args& a, std::string& e) {
        Vector2 p;
        if (!needArgs(a, 2, e) || !point(a, 0, p, e)) return false;
        r.queuePress(0, p);
        return true;
    });
    addCommand("move", [needArgs, point](ScriptRunner& r, const Args& a, std::string& e) {
        Vector2 p;
        if (!needArgs(a, 2, e) || !point(a, 0, p, e)) return false;
        r.queueMove(0, p);
        return true;
    });
    addCommand("release", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        if (!needArgs(a, 0, e)) return false;
        r.queueRelease(0);
        return true;
    });
    addCommand("tap", [needArgs, point](ScriptRunner& r, const Args& a, std::string& e) {
        Vector2 p;
        if (!needArgs(a, 2, e) || !point(a, 0, p, e)) return false;
        r.queueTap(p);
        return true;
    });
    addCommand("drag", [needArgs, point](ScriptRunner& r, const Args& a, std::string& e) {
        Vector2 from, to;
        float s;
        if (!needArgs(a, 5, e) || !point(a, 0, from, e) || !point(a, 2, to, e) || !number(a[4], s, e)) return false;
        r.queueDrag(from, to, s);
        return true;
    });
    addCommand("touches", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        float n;
        if (!needArgs(a, 1, e) || !number(a[0], n, e)) return false;
        if (n < 0 || n > 10 || n != static_cast<int>(n)) return e = "touches takes 0 to 10", false;
        int want = static_cast<int>(n);
        // Fingers 1.. spread across the middle of the screen; finger 0 stays the script's pointer.
        for (int f = r.heldTouches_; f > want; --f) r.queueRelease(f);
        for (int f = r.heldTouches_ + 1; f <= want; ++f) r.queuePress(f, {kCanvasWidth * f / 11.0f, kCanvasHeight / 2});
        r.heldTouches_ = want;
        r.queueFrames(1);
        return true;
    });
    addCommand("joystick", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        Vector2 d;
        if (!needArgs(a, 2, e) || !number(a[0], d.x, e) || !number(a[1], d.y, e)) return false;
        if (d.x < -1 || d.x > 1 || d.y < -1 || d.y > 1) return e = "deflection must lie in [-1, 1]", false;
        r.queueCall([&r, d](std::string&) {
            if (d.x == 0 && d.y == 0) Input::of(r.world()).clearJoystick();
            else Input::of(r.world()).setJoystick(d);
            return true;
        });
        return true;
    });
    addCommand("pause", [needArgs](ScriptRunner& r, const Args& a, std::string& e) {
        if (!needArgs(a, 0, e)) return false;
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
        std::string file = a[0];
        r.queueCall([&r, file](std::string& err) {
            std::string text = dumpWorld(r.world()).dump(2);
            FileResult written = writeFileAtomic(file, text);
            if (!written) return err = "dump: " + written.error, false;
            return true;
        });
        return true;
    });
}

}  // namespace silk
