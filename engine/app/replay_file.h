#pragma once
// The replay file: text, one line an event, readable by a person and versioned. A header says what the
// run started from (build, frame step, screen, seed, the Android side, the data folder's save and
// settings); after "begin" every line is `FRAME WHAT ARGS...`, the frame counted from 1 (frame 0 is the
// start, before the first scene loads). A line of something done before a frame (a pause, a window
// resized, the desktop Android side set) carries the number of the frame it comes before; a line of
// something heard during one (fingers and keys at its input phase, an Android message, a clock reading,
// a scene built) carries that frame's. The last line is `end FRAMES HASH`.
//
//   silkstrike-replay 1
//   build 5e0c...                 step 0.0166666675          screen 1080 1920
//   file saves.kek AAEAAAD/////...  (base64; "-" when there was none)
//   begin
//   1 clock 1767225600123456789 3600
//   40 down 0 540 960
//   41 up 0 540 960
//   end 2400 9c1d2f0a77b3e115

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace silk::replay {

inline constexpr int kVersion = 1;
inline constexpr std::string_view kMagic = "silkstrike-replay";
// The data folder's files a run starts from.
inline constexpr const char* kStartFiles[] = {"saves.kek", "settings.json"};

struct StartFile {
    std::string name;
    bool present = false;
    std::string bytes;
};

struct Header {
    int version = kVersion;
    std::string build;
    float step = 0;            // the frame time of every frame without a `step` line
    int screenWidth = 1080, screenHeight = 1920;
    std::uint64_t seed = 0;    // the shared random generator's
    std::string android = "desktop";  // the desktop stand-in ("desktop") or another side ("other")
    std::string scene;         // --scene, the scene the run started in (empty: the game's first)
    std::string args;          // the recording's command line, for people
    std::uint64_t from = 1;    // the first frame whose input is here (later than 1: a flight recording's tail)
    std::vector<StartFile> files;
};

enum class Kind : std::uint8_t {
    Input,       // fingers, keys, text, joystick: `event`, `text`
    Pause,       // `number` 1 pause, 0 resume
    Quit,
    Size,        // `number` x `number2`
    Step,        // this and the following frames last `seconds`
    AndroidSet,  // the desktop Android side set: `a` key, `b` value
    ClearField,  // a script emptied an input field: `a` its path
    Message,     // an Android message delivered: `a` object, `b` operation, `text` argument
    Answer,      // a boolean Java call answered: `a` method, `number` 0 or 1
    Clock,       // a wall-clock reading: `number` unix nanoseconds, `number2` offset seconds
    Load,        // a background load built its scene: `a` scene name
    Http,        // the game first saw request `number` answered: status `number2`, body `text`, error `b`
    Hash,        // the state hash after the frame: `a` hex
};

struct Entry {
    std::uint64_t frame = 0;
    Kind kind = Kind::Input;
    Input::Event event{Input::Event::Move};
    std::string text, a, b;
    std::int64_t number = 0, number2 = 0;
    float seconds = 0;
};

struct File {
    Header header;
    std::vector<Entry> entries;
    bool ended = false;          // the `end` line was there
    std::uint64_t endFrame = 0;
    std::string endHash;
};

// --- Writing: each appends one line (with its newline) to `out` -----------------------------------
void appendHeader(std::string& out, const Header& header);
void appendInput(std::string& out, std::uint64_t frame, const Input::Event& e, std::string_view text);
void appendEntry(std::string& out, const Entry& entry);
void appendEnd(std::string& out, std::uint64_t frames, std::string_view hash);

// --- Reading -------------------------------------------------------------------------------------
// The whole file; false with "line N: why" in `error`. A file cut short (no `end`) reads, with ended false.
bool parse(std::string_view text, File& out, std::string& error);

// Strings in lines: quoted, with \" \\ \n and \xHH for other control bytes.
void appendQuoted(std::string& out, std::string_view text);
std::string base64(std::string_view bytes);
bool unbase64(std::string_view text, std::string& out);

const char* keyName(input::Key key);

}  // namespace silk::replay
