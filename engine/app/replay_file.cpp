/*
 * Turns a replay between its text form and the Header, Entry and File structures. The two
 * directions mirror one another: the append functions add lines to the caller's string, while
 * parse cuts the text into lines, split cuts a line into words and readEntry fills an Entry from
 * them. A change to a line's words or their order therefore has to be made on both sides. Nothing
 * is remembered between calls; within one call parse insists on the order of magic line, header,
 * "begin", events by frame, and end.
 */
#include "engine/app/replay_file.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace silk::replay {

namespace {

// A name's index is the numeric value of its input::Key: keyName indexes with the value and toKey
// casts the index back. The names are also the words in the files, so renaming one makes
// recordings that hold it unreadable.
constexpr const char* kKeyNames[] = {"unknown", "backspace", "delete", "enter", "escape", "tab", "space", "left",
                                     "right", "up", "down", "home", "end", "back", "char", "f1", "f2", "f3", "f4",
                                     "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
constexpr int kKeyCount = static_cast<int>(sizeof kKeyNames / sizeof kKeyNames[0]);
// Stops the build when a key up to F12 is added or removed without its name. It compares lengths
// alone, so the order of the names has to be kept by hand.
static_assert(kKeyCount == static_cast<int>(input::Key::F12) + 1);

// The leading space parts the number from what the line already holds, so callers add none.
void appendFloat(std::string& out, double v) {
    // Nine digits bring a float back bit for bit.
    char buf[40];
    // The longest result has the shape of " -1.23456789e+308", 17 characters, well within the
    // buffer.
    int n = std::snprintf(buf, sizeof buf, " %.9g", v);
    out.append(buf, static_cast<size_t>(n));
}

void appendInt(std::string& out, std::int64_t v) {
    // Room for the space, the 20 characters of the lowest 64-bit value and the terminator, 22 in
    // all.
    char buf[24];
    int n = std::snprintf(buf, sizeof buf, " %" PRId64, v);
    out.append(buf, static_cast<size_t>(n));
}

void appendFrame(std::string& out, std::uint64_t frame, const char* what) {
    // A frame takes up to 20 digits and the space one more, which leaves 26 characters for `what`
    // before the terminator. Keep new event words shorter than that: snprintf returns the length
    // it wanted, not the length it wrote, and the append below trusts it.
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%" PRIu64 " %s", frame, what);
    out.append(buf, static_cast<size_t>(n));
}

// An empty word is quoted too. Written bare it would vanish in split, and the line would then have
// too few words for readEntry.
void appendWord(std::string& out, std::string_view w) {
    out += ' ';
    // Names with spaces or quotes (object paths can have them) go quoted.
    bool plain = !w.empty();
    // Tab and carriage return would end a word in split and a newline would end the line in parse;
    // the test for bytes below 0x20 covers them all. The cast keeps UTF-8 bytes from turning
    // negative and being quoted for nothing.
    for (char c : w)
        if (c == ' ' || c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) plain = false;
    if (plain) out.append(w);
    else appendQuoted(out, w);
}

// A line's words; quoted ones unescaped.
bool split(std::string_view line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // Trailing blanks, such as the carriage return of a CRLF line, end here without adding an
        // empty word.
        if (i >= line.size()) break;
        std::string w;
        // A quote opens a quoted word only as its first character; further on in a bare word it is
        // an ordinary character.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    w += c;
                    continue;
                }
                // A backslash as the last character leaves `closed` false, so it is reported as an
                // unterminated quote.
                if (i >= line.size()) break;
                char e = line[i++];
                if (e == 'n') w += '\n';
                else if (e == 'x' && i + 2 <= line.size()) {
                    unsigned v = 0;
                    auto [p, ec] = std::from_chars(line.data() + i, line.data() + i + 2, v, 16);
                    // Both characters must be hex digits: "\x1f" gives byte 31, while in "\x1g"
                    // the parser stops after one digit and the line is refused.
                    if (ec != std::errc() || p != line.data() + i + 2) return error = "bad \\x escape", false;
                    w += static_cast<char>(v);
                    i += 2;
                } else w += e;
            }
            if (!closed) return error = "unterminated quote", false;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
        }
        // A quoted "" is pushed as an empty word, so an empty argument still counts as one.
        words.push_back(std::move(w));
    }
    return true;
}

// The number has to fill the whole word: "12a" stops at the letter and fails, as do an empty word
// and a value beyond 64 bits.
bool toInt(const std::string& s, std::int64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// For an unsigned type from_chars takes no minus sign, so "-1" fails instead of wrapping to a huge
// frame.
bool toUint(const std::string& s, std::uint64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool toFloat(const std::string& s, float& out) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // On an empty word `end` points at the terminator, just as after a good number, so emptiness
    // needs its own test. strtod also accepts "inf" and "nan", which isfinite turns away.
    if (s.empty() || *end || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

bool toKey(const std::string& s, input::Key& out) {
    for (int i = 0; i < kKeyCount; ++i)
        if (s == kKeyNames[i]) return out = static_cast<input::Key>(i), true;
    return false;
}

// These words have to be the ones readEntry tests for. The "?" for an unlisted kind is a word
// readEntry refuses.
const char* inputWord(Input::Event::Kind k) {
    switch (k) {
        case Input::Event::Down: return "down";
        case Input::Event::Move: return "move";
        case Input::Event::Up: return "up";
        case Input::Event::UpInPlace: return "lift";
        case Input::Event::Text: return "text";
        case Input::Event::KeyDown: return "key";
        case Input::Event::KeyUp: return "key-up";
        case Input::Event::Joystick: return "joystick";
        case Input::Event::JoystickOff: return "joystick-off";
    }
    return "?";
}

// The words after FRAME WHAT; false when they do not fit.
bool readEntry(const std::vector<std::string>& w, Entry& e) {
    // parse has already made sure of two words, so w[1] exists and the subtraction below cannot
    // wrap.
    const std::string& what = w[1];
    // The number of arguments. Where arguments are read, the test of n comes first in the &&
    // chain, and that keeps arg() within the vector.
    const size_t n = w.size() - 2;
    auto arg = [&w](size_t i) -> const std::string& { return w[i + 2]; };
    auto point = [&](size_t i, Vector2& p) { return toFloat(arg(i), p.x) && toFloat(arg(i + 1), p.y); };
    auto finger = [&](size_t i) {
        std::int64_t f;
        // The range is checked on the 64-bit value, before it is narrowed to int.
        if (!toInt(arg(i), f) || f < 0 || f >= Input::kMaxFingers) return false;
        e.event.finger = static_cast<int>(f);
        return true;
    };
    auto flag = [&](size_t i, bool& out) {
        if (arg(i) != "0" && arg(i) != "1") return false;
        out = arg(i) == "1";
        return true;
    };
    e.kind = Kind::Input;
    using E = Input::Event;
    if (what == "down" || what == "move" || what == "up") {
        e.event.kind = what == "down" ? E::Down : what == "move" ? E::Move : E::Up;
        return n == 3 && finger(0) && point(1, e.event.position);
    }
    // In these returns the comma first stores the kind, then yields the check after it as the
    // result. On false the entry may be half filled; parse gives up on the file then and does not
    // keep it.
    if (what == "lift") return e.event.kind = E::UpInPlace, n == 1 && finger(0);
    if (what == "text") return e.event.kind = E::Text, n == 1 && (e.text = arg(0), true);
    if (what == "key") {
        e.event.kind = E::KeyDown;
        std::int64_t code;
        KeyPress& k = e.event.key;
        // The assignment is paired with `true` so that a code of 0 does not break the chain. "5
        // key enter 13 0 0 0" has seven words, so n is 5: name, code, repeat, shift and control.
        return n == 5 && toKey(arg(0), k.key) && toInt(arg(1), code) && (k.code = static_cast<int>(code), true) &&
               flag(2, k.repeat) && flag(3, k.shift) && flag(4, k.control);
    }
    if (what == "key-up") return e.event.kind = E::KeyUp, n == 1 && toKey(arg(0), e.event.key.key);
    if (what == "joystick") return e.event.kind = E::Joystick, n == 2 && point(0, e.event.position);
    if (what == "joystick-off") return e.event.kind = E::JoystickOff, n == 0;
    // Both words share one kind; the comparison leaves 1 in number for a pause and 0 for a resume.
    if (what == "pause" || what == "resume") return e.kind = Kind::Pause, e.number = what == "pause", n == 0;
    if (what == "quit") return e.kind = Kind::Quit, n == 0;
    if (what == "size")
        return e.kind = Kind::Size, n == 2 && toInt(arg(0), e.number) && toInt(arg(1), e.number2) && e.number > 0 &&
                                        e.number2 > 0 && e.number < 100000 && e.number2 < 100000;
    // Zero seconds is accepted here, whereas the header's step has to be above zero.
    if (what == "step") return e.kind = Kind::Step, n == 1 && toFloat(arg(0), e.seconds) && e.seconds >= 0;
    if (what == "android-set") return e.kind = Kind::AndroidSet, n == 2 && (e.a = arg(0), e.b = arg(1), true);
    if (what == "clear-field") return e.kind = Kind::ClearField, n == 1 && (e.a = arg(0), true);
    if (what == "message")
        return e.kind = Kind::Message, n == 3 && (e.a = arg(0), e.b = arg(1), e.text = arg(2), true);
    if (what == "answer") {
        bool v = false;
        // flag() writes a bool while number is 64-bit, hence the detour through v.
        return e.kind = Kind::Answer, n == 2 && (e.a = arg(0), true) && flag(1, v) && (e.number = v, true);
    }
    if (what == "clock") return e.kind = Kind::Clock, n == 2 && toInt(arg(0), e.number) && toInt(arg(1), e.number2);
    if (what == "load") return e.kind = Kind::Load, n == 1 && (e.a = arg(0), true);
    if (what == "http")
        return e.kind = Kind::Http, n == 4 && toInt(arg(0), e.number) && toInt(arg(1), e.number2) &&
                                        (e.text = arg(2), e.b = arg(3), true);
    if (what == "hash") return e.kind = Kind::Hash, n == 1 && (e.a = arg(0), true);
    // An unknown word makes parse refuse the whole file; it is not skipped.
    return false;
}

}  // namespace

// A value outside the table becomes "unknown", which toKey reads back as the key with value 0.
const char* keyName(input::Key key) {
    int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCount ? kKeyNames[i] : "unknown";
}

// A newline is escaped, so a quoted string stays on one line; parse depends on this, since it cuts
// at newlines before split looks at quotes. Bytes from 0x80 up pass unchanged, which keeps UTF-8
// readable.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') out += '\\', out += c;
        else if (c == '\n') out += "\\n";
        else if (u < 0x20 || u == 0x7f) {
            // Exactly the four characters of an escape such as \x1f and the terminator.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else out += c;
    }
    out += '"';
}

std::string base64(std::string_view bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        // Missing bytes count as zero bits and their characters become '='. The single byte 0xff
        // gives v = 0xff0000, so the indices are 63 and 48 and the text is "/w==".
        out += i + 1 < bytes.size() ? table[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[v & 63] : '=';
    }
    return out;
}

bool unbase64(std::string_view text, std::string& out) {
    out.clear();
    if (text.size() % 4) return false;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    for (size_t i = 0; i < text.size(); i += 4) {
        // A '=' in third place followed by another character counts as one pad, but the loop below
        // then meets the '=' as a digit and refuses it.
        int pad = (text[i + 3] == '=') + (text[i + 2] == '=');
        // Padding may stand only in the last group.
        if (pad && i + 4 != text.size()) return false;
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            // Padded places add zero bits, so v holds 24 bits whatever the padding.
            int d = k >= 4 - pad ? 0 : value(text[i + k]);
            if (d < 0) return false;
            v = v << 6 | static_cast<std::uint32_t>(d);
        }
        out += static_cast<char>(v >> 16);
        // One pad drops the last byte and two drop the last two: "/w==" gives v = 0xff0000 and
        // just the byte 0xff.
        if (pad < 2) out += static_cast<char>(v >> 8 & 0xff);
        if (pad < 1) out += static_cast<char>(v & 0xff);
    }
    return true;
}

// The build, the Android side and the file names are written bare, so they must be single words
// without blanks; parse counts the words on their lines.
void appendHeader(std::string& out, const Header& h) {
    out.append(kMagic).append(" ").append(std::to_string(h.version)).append("\n");
    out += "# one line an event: FRAME WHAT ...; see README.md, \"Replays\"\n";
    out.append("build ").append(h.build).append("\n");
    out += "step";
    appendFloat(out, h.step);
    out += "\nscreen";
    appendInt(out, h.screenWidth);
    appendInt(out, h.screenHeight);
    out += "\nseed";
    appendInt(out, static_cast<std::int64_t>(h.seed));
    out.append("\nandroid ").append(h.android).append("\nscene");
    // An empty scene is written as "-", which parse turns back into an empty string.
    appendWord(out, h.scene.empty() ? "-" : h.scene);
    out += "\nargs ";
    appendQuoted(out, h.args);
    out += "\nfrom";
    appendInt(out, static_cast<std::int64_t>(h.from));
    out += '\n';
    // The "-" for an absent file cannot be taken for contents, as it is not in the base64
    // alphabet.
    for (const StartFile& f : h.files) out.append("file ").append(f.name).append(" ").append(f.present ? base64(f.bytes) : "-").append("\n");
    out += "begin\n";
}

void appendInput(std::string& out, std::uint64_t frame, const Input::Event& e, std::string_view text) {
    appendFrame(out, frame, inputWord(e.kind));
    using E = Input::Event;
    switch (e.kind) {
        case E::Down:
        case E::Move:
        case E::Up:
            appendInt(out, e.finger);
            appendFloat(out, e.position.x);
            appendFloat(out, e.position.y);
            break;
        case E::UpInPlace: appendInt(out, e.finger); break;
        case E::Text:
            out += ' ';
            // The event holds only a start and a length into `text`, so the caller must pass the
            // string they refer to; substr throws if the start lies beyond its end.
            appendQuoted(out, text.substr(e.textStart, e.textLength));
            break;
        case E::KeyDown:
            out.append(" ").append(keyName(e.key.key));
            appendInt(out, e.key.code);
            appendInt(out, e.key.repeat);
            appendInt(out, e.key.shift);
            appendInt(out, e.key.control);
            break;
        case E::KeyUp: out.append(" ").append(keyName(e.key.key)); break;
        case E::Joystick:
            appendFloat(out, e.position.x);
            appendFloat(out, e.position.y);
            break;
        case E::JoystickOff: break;
    }
    out += '\n';
}

void appendEntry(std::string& out, const Entry& e) {
    switch (e.kind) {
        // appendInput ends its own line, so this returns before the shared newline at the bottom.
        case Kind::Input: return appendInput(out, e.frame, e.event, e.text), void();
        case Kind::Pause: appendFrame(out, e.frame, e.number ? "pause" : "resume"); break;
        case Kind::Quit: appendFrame(out, e.frame, "quit"); break;
        case Kind::Size:
            appendFrame(out, e.frame, "size");
            appendInt(out, e.number);
            appendInt(out, e.number2);
            break;
        case Kind::Step:
            appendFrame(out, e.frame, "step");
            appendFloat(out, e.seconds);
            break;
        case Kind::AndroidSet:
            appendFrame(out, e.frame, "android-set");
            appendWord(out, e.a);
            appendWord(out, e.b);
            break;
        case Kind::ClearField:
            appendFrame(out, e.frame, "clear-field");
            appendWord(out, e.a);
            break;
        case Kind::Message:
            appendFrame(out, e.frame, "message");
            appendWord(out, e.a);
            appendWord(out, e.b);
            out += ' ';
            appendQuoted(out, e.text);
            break;
        case Kind::Answer:
            appendFrame(out, e.frame, "answer");
            appendWord(out, e.a);
            appendInt(out, e.number);
            break;
        case Kind::Clock:
            appendFrame(out, e.frame, "clock");
            appendInt(out, e.number);
            appendInt(out, e.number2);
            break;
        case Kind::Load:
            appendFrame(out, e.frame, "load");
            appendWord(out, e.a);
            break;
        case Kind::Http:
            appendFrame(out, e.frame, "http");
            appendInt(out, e.number);
            appendInt(out, e.number2);
            out += ' ';
            // The body goes before the error, the order in which readEntry takes them.
            appendQuoted(out, e.text);
            out += ' ';
            appendQuoted(out, e.b);
            break;
        case Kind::Hash:
            appendFrame(out, e.frame, "hash");
            appendWord(out, e.a);
            break;
    }
    out += '\n';
}

// The hash is written bare and must be one non-empty word, because parse wants exactly three words
// on this line.
void appendEnd(std::string& out, std::uint64_t frames, std::string_view hash) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "end %" PRIu64 " ", frames);
    out.append(buf).append(hash).append("\n");
}

bool parse(std::string_view text, File& out, std::string& error) {
    // Clears an earlier result. After a failure `out` holds whatever was read up to the bad line.
    out = File{};
    std::vector<std::string> w;
    size_t pos = 0;
    int number = 0;
    bool begun = false, magic = false;
    std::uint64_t lastFrame = 0;
    auto fail = [&](const std::string& why) { return error = "line " + std::to_string(number) + ": " + why, false; };
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // A last line without a newline is read like the others.
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        // Counted before comments and blank lines are skipped, so the number in an error matches
        // the one an editor shows.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::string why;
        if (!split(line, w, why)) return fail(why);
        if (w.empty()) continue;
        if (!magic) {
            if (w[0] != kMagic) return fail("not a replay file (it starts with \"" + w[0] + "\")");
            std::int64_t v = 0;
            if (w.size() != 2 || !toInt(w[1], v)) return fail("no version after " + std::string(kMagic));
            // The version must match exactly; a lower one is refused as well.
            if (v != kVersion)
                return fail("a replay of version " + w[1] + "; this build reads version " + std::to_string(kVersion));
            magic = true;
            continue;
        }
        // Blank lines and comments may still follow the end, since they were skipped above.
        if (out.ended) return fail("a line after the end");
        Header& h = out.header;
        // Header lines may come in any order. A known key whose values do not fit falls through to
        // the last branch, so "step 0" is reported as an unknown header line.
        if (!begun) {
            std::int64_t a = 0, b = 0;
            std::uint64_t u = 0;
            const std::string& key = w[0];
            if (key == "begin" && w.size() == 1) begun = true;
            else if (key == "build" && w.size() == 2) h.build = w[1];
            else if (key == "step" && w.size() == 2 && toFloat(w[1], h.step) && h.step > 0) {}
            else if (key == "screen" && w.size() == 3 && toInt(w[1], a) && toInt(w[2], b) && a > 0 && b > 0 && a < 100000 && b < 100000)
                h.screenWidth = static_cast<int>(a), h.screenHeight = static_cast<int>(b);
            else if (key == "seed" && w.size() == 2 && toUint(w[1], u)) h.seed = u;
            else if (key == "android" && w.size() == 2 && (w[1] == "desktop" || w[1] == "other")) h.android = w[1];
            else if (key == "args" && w.size() == 2) h.args = w[1];
            else if (key == "scene" && w.size() == 2) h.scene = w[1] == "-" ? "" : w[1];
            else if (key == "from" && w.size() == 2 && toUint(w[1], u) && u >= 1) h.from = u;
            else if (key == "file" && w.size() == 3) {
                StartFile f{w[1], w[2] != "-", {}};
                if (f.present && !unbase64(w[2], f.bytes)) return fail("file " + w[1] + ": not base64");
                h.files.push_back(std::move(f));
            } else return fail("unknown header line \"" + std::string(line.substr(0, 60)) + "\"");
            continue;
        }
        if (w[0] == "end") {
            if (w.size() != 3 || !toUint(w[1], out.endFrame)) return fail("end takes FRAMES HASH");
            out.endHash = w[2];
            out.ended = true;
            continue;
        }
        Entry e;
        if (w.size() < 2 || !toUint(w[0], e.frame)) return fail("an event line starts with its frame");
        // Equal frames are fine, smaller ones are not: the replayer walks its lists front to back
        // and relies on this order.
        if (e.frame < lastFrame) return fail("frame " + w[0] + " after frame " + std::to_string(lastFrame));
        lastFrame = e.frame;
        if (!readEntry(w, e)) return fail("cannot read \"" + std::string(line.substr(0, 80)) + "\"");
        out.entries.push_back(std::move(e));
    }
    if (!magic) return error = "an empty file, not a replay", false;
    if (!begun) return error = "the header has no \"begin\"", false;
    // The step has no usable default, so 0 here means its line was absent. Other absent header
    // lines leave the defaults of Header in place.
    if (out.header.step <= 0) return error = "the header gives no frame step", false;
    return true;
}

}  // namespace silk::replay
