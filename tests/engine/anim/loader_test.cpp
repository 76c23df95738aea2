// Malformed files are rejected with the file and the item named; nothing half-read is kept.
#include <filesystem>
#include <fstream>

#include "tests/engine/anim/anim_fixture.h"

namespace silk::animtest {
namespace {

// Feeds rig, clip, controller and override text to an animation library and checks both what it
// returns and what it logs. The mistakes sit in one table, where a row's kind picks the add call
// that receives its text, and a single loop runs the same checks on each row. That loop works on
// the fixture's library, which must hold the controller "ok" before the override rows run. The
// folder test writes real files and reads them into a library of its own, so nothing from the
// fixture can answer its lookups. In each test that checks messages, the log capture has to exist
// before the load it observes.
enum class Kind { Rig, Clip, Controller, Override };

// One row of the table. The text is a std::string and not a literal pointer because the nesting
// row is put together at run time from a literal and two runs of 200 brackets. The name appears
// only in the trace of a failing row.
struct Bad {
    const char* name;
    Kind kind;
    std::string text;
    const char* fragment;  // expected in the error after the file name
};

// A valid controller that other cases lean on. It plays "flat" and "raise" and nothing else, so an
// override may replace "raise" but is refused for "wave". Its transition has no exit time and is
// accepted because it has a condition.
constexpr const char* kOkController = R"({ "skeleton": "tiny", "parameters": { "go": "trigger" },
  "layers": [ { "name": "base", "states": [ { "name": "idle", "clip": "flat" }, { "name": "up", "clip": "raise" } ],
    "transitions": [ { "from": "idle", "to": "up", "when": ["go"] } ] } ] })";

// Each row should hold a single mistake, or another error could hide the one it is meant to show.
// That is why the rig rows use the skeleton "tiny2": "tiny" is already defined by the fixture's
// rig, and only the disagreement row wants to be compared with it. Positions in the messages count
// from 1: 32 characters precede the missing length, so parsing stops at column 33, and 1e400 in
// the same place ends at byte 37. 4294967297 is 2^32 + 1, which would turn into 1 if it were cut
// to 32 bits. Editing a text may shift these numbers.
const Bad kBad[] = {
    {"bad JSON", Kind::Clip, R"({ "skeleton": "tiny", "length": )", "bad JSON: parse error at line 1, column 33"},
    // A number no double holds is refused by the reader, in every kind of file: the file is left out and
    // the game goes on.
    {"clip number past a double", Kind::Clip, R"({ "skeleton": "tiny", "length": 1e400 })",
     "bad JSON: at byte 37: number overflow parsing '1e400'"},
    {"rig number past a double", Kind::Rig, R"({ "skeleton": "tiny2", "motionScale": 1e400, "bones": [ { "name": "root" } ] })",
     "bad JSON: at byte 43: number overflow parsing '1e400'"},
    {"controller number past a double", Kind::Controller,
     R"({ "skeleton": "tiny", "layers": [ { "name": "base", "states": [ { "name": "a", "speed": -1e400 } ] } ] })",
     "number overflow parsing '-1e400'"},
    {"override number past a double", Kind::Override, R"({ "controller": "ok", "clips": { "raise": 1e400 } })",
     "number overflow parsing '1e400'"},
    {"nested past the bound", Kind::Clip, R"({ "skeleton": "tiny", "length": 1, "events": )" + std::string(200, '[') + std::string(200, ']') + " }",
     "bad JSON: nested deeper than 128 levels"},
    // One a double holds but a float does not would be infinity.
    {"clip length past a float", Kind::Clip, R"({ "skeleton": "tiny", "length": 1e300 })",
     "'length': must be a finite number, got 1e+300"},
    {"clip key time past a float", Kind::Clip,
     R"({ "skeleton": "tiny", "length": 1, "tracks": { "arm": { "position": [[-1e39, [0, 0, 0]]] } } })",
     "track 'arm' / 'position': key time must be a finite number, got -1e+39"},
    {"clip key value past a float", Kind::Clip,
     R"({ "skeleton": "tiny", "length": 1, "tracks": { "arm": { "position": [[0, [0, 1e39, 0]]] } } })",
     "track 'arm' / 'position': must be an array of three finite numbers"},
    {"clip event argument past a float", Kind::Clip,
     R"({ "skeleton": "tiny", "length": 1, "events": [ { "time": 0.5, "operation": "hop", "arg": 1e300 } ] })",
     "event '#0': 'arg' must be a whole number, a finite number or a string"},
    {"clip event argument past an int", Kind::Clip,
     R"({ "skeleton": "tiny", "length": 1, "events": [ { "time": 0.5, "operation": "hop", "arg": 4294967297 } ] })",
     "event '#0': 'arg' must be a whole number, a finite number or a string"},
    {"rig colour past a float", Kind::Rig,
     R"({ "skeleton": "tiny2", "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "color": [1e300, 0, 0] } ] })",
     "colour must be [r, g, b]"},
    {"parameter default past a float", Kind::Controller,
     R"({ "skeleton": "tiny", "parameters": { "x": { "type": "number", "default": 1e300 } },
          "layers": [ { "name": "base", "states": [ { "name": "a" } ] } ] })",
     "parameter 'x': default of a number must be a finite number"},
    {"parameter default past an int", Kind::Controller,
     R"({ "skeleton": "tiny", "parameters": { "n": { "type": "integer", "default": 4294967297 } },
          "layers": [ { "name": "base", "states": [ { "name": "a" } ] } ] })",
     "parameter 'n': default of an integer must be a whole number that fits an int"},
    {"condition against infinity", Kind::Controller,
     R"({ "skeleton": "tiny", "parameters": { "x": "number" },
          "layers": [ { "name": "base", "states": [ { "name": "a" } ],
          "transitions": [ { "from": "any", "to": "a", "when": ["x > 1e400"] } ] } ] })",
     "condition 'x > 1e400': '1e400' is not a number"},
    {"condition against not a number", Kind::Controller,
     R"({ "skeleton": "tiny", "parameters": { "x": "number" },
          "layers": [ { "name": "base", "states": [ { "name": "a" } ],
          "transitions": [ { "from": "any", "to": "a", "when": ["x < nan"] } ] } ] })",
     "'nan' is not a number"},
    {"clip moves a bone the skeleton lacks", Kind::Clip,
     R"({ "skeleton": "tiny", "length": 1, "tracks": { "tail": { "rotation": [[0, [0, 0, 0]]] } } })",
     "track 'tail': unknown bone"},
    {"clip for a skeleton no rig has", Kind::Clip, R"({ "skeleton": "fish", "length": 1 })", "no rig has skeleton 'fish'"},
    {"clip key past its end", Kind::Clip,
     R"({ "skeleton": "tiny", "length": 1, "tracks": { "arm": { "position": [[0, [0, 0, 0]], [1.5, [0, 1, 0]]] } } })",
     "track 'arm' / 'position': key at 1.5"},
    {"clip half turn between keys", Kind::Clip,
     R"({ "skeleton": "tiny", "length": 1, "tracks": { "arm": { "rotation": [[0, [0, 0, 0]], [1, [0, 200, 0]]] } } })",
     "turn of 180 degrees or more"},
    {"clip key times going back", Kind::Clip,
     R"({ "skeleton": "tiny", "length": 1, "tracks": { "arm": { "position": [[0.5, [0, 0, 0]], [0.2, [0, 1, 0]]] } } })",
     "key times must increase"},
    {"clip event without operation", Kind::Clip, R"({ "skeleton": "tiny", "length": 1, "events": [ { "time": 0.5 } ] })",
     "event '#0' / 'operation': missing"},
    {"clip field misspelt", Kind::Clip, R"({ "skeleton": "tiny", "lenght": 1 })", "unknown field 'lenght'"},
    {"rig parent not defined before", Kind::Rig,
     R"({ "skeleton": "tiny2", "bones": [ { "name": "root" }, { "name": "arm", "parent": "body" } ] })",
     "bone 'arm': parent 'body' is not an earlier bone"},
    {"rig part on an unknown slot", Kind::Rig,
     R"({ "skeleton": "tiny2", "bones": [ { "name": "root" } ],
          "parts": [ { "bone": "root", "kind": "box", "size": [1, 1, 1], "slot": "cape" } ] })",
     "part '#0': unknown slot 'cape'"},
    {"rig part of an unknown kind", Kind::Rig,
     R"({ "skeleton": "tiny2", "bones": [ { "name": "root" } ], "slots": [ { "name": "s" } ],
          "parts": [ { "bone": "root", "kind": "cone", "size": [1, 1, 1], "slot": "s" } ] })",
     "unknown kind 'cone'"},
    {"rig disagreeing with its skeleton", Kind::Rig,
     R"({ "skeleton": "tiny", "bones": [ { "name": "root" }, { "name": "body", "parent": "root" },
                                        { "name": "hand", "parent": "body" } ] })",
     "bone 'hand': not in skeleton 'tiny'"},
    {"condition on an unknown parameter", Kind::Controller,
     R"({ "skeleton": "tiny", "layers": [ { "name": "base", "states": [ { "name": "a", "clip": "flat" } ],
          "transitions": [ { "from": "any", "to": "a", "when": ["nope"] } ] } ] })",
     "condition 'nope': unknown parameter 'nope'"},
    {"transition to an unknown state", Kind::Controller,
     R"({ "skeleton": "tiny", "parameters": { "go": "trigger" },
          "layers": [ { "name": "base", "states": [ { "name": "a", "clip": "flat" } ],
          "transitions": [ { "from": "a", "to": "ghost", "when": ["go"] } ] } ] })",
     "transition 'a -> ghost': unknown state 'ghost'"},
    {"unknown default state", Kind::Controller,
     R"({ "skeleton": "tiny", "layers": [ { "name": "base", "default": "b", "states": [ { "name": "a" } ] } ] })",
     "unknown default state 'b'"},
    {"state playing an unknown clip", Kind::Controller,
     R"({ "skeleton": "tiny", "layers": [ { "name": "base", "states": [ { "name": "a", "clip": "dance" } ] } ] })",
     "state 'a': unknown clip 'dance'"},
    {"comparison that does not fit the parameter", Kind::Controller,
     R"({ "skeleton": "tiny", "parameters": { "on": "flag" },
          "layers": [ { "name": "base", "states": [ { "name": "a" } ],
          "transitions": [ { "from": "any", "to": "a", "when": ["on > 1"] } ] } ] })",
     "does not apply to flag 'on'"},
    {"integer compared with a fraction", Kind::Controller,
     R"({ "skeleton": "tiny", "parameters": { "n": "integer" },
          "layers": [ { "name": "base", "states": [ { "name": "a" } ],
          "transitions": [ { "from": "any", "to": "a", "when": ["n == 1.5"] } ] } ] })",
     "whole number"},
    {"transition that would fire every frame", Kind::Controller,
     R"({ "skeleton": "tiny", "layers": [ { "name": "base", "states": [ { "name": "a" }, { "name": "b" } ],
          "transitions": [ { "from": "a", "to": "b" } ] } ] })",
     "needs conditions or an exit time"},
    {"speed from a trigger", Kind::Controller,
     R"({ "skeleton": "tiny", "parameters": { "go": "trigger" },
          "layers": [ { "name": "base", "states": [ { "name": "a", "speedParameter": "go" } ] } ] })",
     "speed parameter 'go' must be a number"},
    {"restart without a trigger to consume", Kind::Controller,
     R"({ "skeleton": "tiny", "parameters": { "on": "flag" },
          "layers": [ { "name": "base", "states": [ { "name": "a" } ],
          "transitions": [ { "from": "any", "to": "a", "when": ["on"], "restart": true } ] } ] })",
     "'restart' needs a trigger condition"},
    {"mask on an unknown bone", Kind::Controller,
     R"({ "skeleton": "tiny", "layers": [ { "name": "base", "mask": ["wing"], "states": [ { "name": "a" } ] } ] })",
     "mask names unknown bone 'wing'"},
    {"layer weight misspelt", Kind::Controller,
     R"({ "skeleton": "tiny", "layers": [ { "name": "base", "wieght": 1, "states": [ { "name": "a" } ] } ] })",
     "layer 'base': unknown field 'wieght'"},
    {"parameter of an unknown kind", Kind::Controller,
     R"({ "skeleton": "tiny", "parameters": { "x": "bool" }, "layers": [ { "name": "base", "states": [ { "name": "a" } ] } ] })",
     "parameter 'x': unknown kind 'bool'"},
    {"override of an unknown controller", Kind::Override, R"({ "controller": "nobody", "clips": {} })",
     "unknown controller 'nobody'"},
    {"override of a controller with no name", Kind::Override, R"({ "controller": "", "clips": {} })",
     "'controller': names no controller"},
    {"override of a clip the controller does not play", Kind::Override,
     R"({ "controller": "ok", "clips": { "wave": "tilt" } })", "clip 'wave': controller 'ok' plays no such clip"},
    {"override with an unknown replacement", Kind::Override, R"({ "controller": "ok", "clips": { "raise": "hop" } })",
     "unknown clip 'hop'"},
};

TEST_F(AnimTest, MalformedFilesAreRejectedNamingFileAndItem) {
    // The override rows name "ok" as their controller. Without it they would fail with an unknown
    // controller and never reach the clip checks they are there for, so the test stops here if it
    // cannot be added.
    ASSERT_TRUE(lib.addController("ok", kOkController, "ok.json"));
    for (const Bad& b : kBad) {
        SCOPED_TRACE(b.name);
        // Made anew for each row, so an error logged for an earlier row cannot satisfy the checks
        // of this one.
        log::Capture capture;
        // The test creates no file at this path. The text is passed in directly, and the path is
        // the label that the error has to quote.
        const std::string file = "fixtures/broken.json";
        // A kind added to the enum needs a case below. Without one this stays false, the first
        // check passes without anything having been loaded, and only the log checks fail.
        bool added = false;
        switch (b.kind) {
            case Kind::Rig: added = lib.addRig("broken", b.text, file); break;
            case Kind::Clip: added = lib.addClip("broken", b.text, file); break;
            case Kind::Controller: added = lib.addController("broken", b.text, file); break;
            case Kind::Override: added = lib.addOverride("broken", b.text, file); break;
        }
        EXPECT_FALSE(added);
        // The prefix is checked apart from the fragment, so the table can leave the path out of
        // its expected texts. Here it comes to "anim: fixtures/broken.json: ".
        EXPECT_TRUE(capture.contains(log::Level::Error, "anim: " + file + ": ")) << "the file is named";
        EXPECT_TRUE(capture.contains(log::Level::Error, b.fragment)) << "expected: " << b.fragment;
        // All four lookups are made whatever the row's kind, since every row loads under the name
        // "broken". The library is shared by the whole loop, so something kept from one row would
        // also make the rows after it fail here.
        EXPECT_FALSE(lib.rig("broken") || lib.clip("broken") || lib.controller("broken") || lib.makeOverride("broken"));
    }
}

TEST_F(AnimTest, EveryMistakeOfAFileIsReported) {
    log::Capture capture;
    // Three separate mistakes in one file: a clip that does not exist, a transition from a state
    // "b" that the layer lacks, and a condition on "stop" where only "go" is declared. A loader
    // that gave up at the first would log one of them and fail the other two checks.
    EXPECT_FALSE(lib.addController("broken", R"({ "skeleton": "tiny", "parameters": { "go": "trigger" },
        "layers": [ { "name": "base", "states": [ { "name": "a", "clip": "nothing" } ],
          "transitions": [ { "from": "b", "to": "a", "when": ["stop"] } ] } ] })", "two.json"));
    EXPECT_TRUE(capture.contains("unknown clip 'nothing'"));
    EXPECT_TRUE(capture.contains("unknown state 'b'"));
    EXPECT_TRUE(capture.contains("unknown parameter 'stop'"));
}

TEST_F(AnimTest, FolderLoadReportsTheBadFileByPathAndKeepsTheRest) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / "anim_loader_test";
    // A run that was cut short may have left files behind, and a stale one would upset the exact
    // counts below.
    fs::remove_all(dir);
    for (const char* sub : {"rigs", "clips", "controllers"}) fs::create_directories(dir / sub);
    // The stream is a temporary, so it is flushed and closed at the end of the statement. The
    // files are therefore complete on disk before loadAll reads them.
    auto write = [&](const fs::path& p, const char* text) { std::ofstream(p) << text; };
    // The clips and the controller all name the skeleton "tiny", and this rig is what defines it
    // for the new library.
    write(dir / "rigs" / "tiny.json", kRig);
    write(dir / "clips" / "flat.json", R"({ "skeleton": "tiny", "length": 1, "loop": true })");
    // Needed although no check looks it up: "ok" plays "raise", so without this clip the
    // controller would be refused too, and the override with it.
    write(dir / "clips" / "raise.json", R"({ "skeleton": "tiny", "length": 2 })");
    // The skeleton has no bone "knee", so this file parses as JSON and fails on its content. The
    // next one fails earlier, in the JSON reader, which covers both ways for a file to be left
    // out.
    write(dir / "clips" / "bent.json", R"({ "skeleton": "tiny", "length": 1, "tracks": { "knee": {} } })");
    write(dir / "clips" / "huge.json", R"({ "skeleton": "tiny", "length": 1e400 })");
    write(dir / "controllers" / "ok.json", kOkController);
    // The override is looked up below as "ok_fast", so the whole ".override.json" ending is
    // dropped from its name, not just the extension.
    write(dir / "controllers" / "ok_fast.override.json", R"({ "controller": "ok", "clips": { "raise": "flat" } })");
    write(dir / "controllers" / "notes.txt", "not json, not read");

    AnimationLibrary folder;
    log::Capture capture;
    // False means that at least one file was left out, not that the library is empty: the good
    // files are still usable afterwards.
    EXPECT_FALSE(folder.loadAll(dir));
    EXPECT_TRUE(capture.contains(log::Level::Error, (dir / "clips" / "bent.json").string() + ": track 'knee'"));
    EXPECT_TRUE(capture.contains(log::Level::Error, (dir / "clips" / "huge.json").string() + ": bad JSON: at byte 37"));
    // Each bad file has one mistake and so gives one message. A complaint about a good file, or a
    // follow-on error caused by a bad one, would raise the count.
    EXPECT_EQ(capture.count("anim: "), 2) << "only the bad files are reported";
    EXPECT_TRUE(folder.rig("tiny") && folder.clip("flat") && folder.controller("ok") && folder.makeOverride("ok_fast"));
    EXPECT_FALSE(folder.clip("bent") || folder.clip("huge"));
    // One rig, four clips, one controller and one override make seven. The two bad clips count as
    // read even though they are left out, and notes.txt does not count.
    EXPECT_EQ(folder.filesRead().size(), 7u);
    // The vectors are compared element by element, so the order matters as well: "bent" comes
    // before "huge".
    EXPECT_EQ(folder.filesLeftOut(),
              (std::vector<std::string>{(dir / "clips" / "bent.json").string(), (dir / "clips" / "huge.json").string()}));

    AnimationLibrary none;
    // A root folder that does not exist is reported through the return value and the list of what
    // was left out, with no exception reaching the caller.
    EXPECT_FALSE(none.loadAll(dir / "missing"));
    // Controllers and overrides share their folder: three folders missing, not four.
    EXPECT_EQ(none.filesLeftOut().size(), 3u);
    // The checks above are EXPECTs, which do not end the test, so the folder is removed even when
    // one of them fails.
    fs::remove_all(dir);
}

TEST_F(AnimTest, RigPartsAndModelSpace) {
    auto rig = lib.rig("tiny");
    ASSERT_TRUE(rig);
    // Has to be an ASSERT, because the next lines index the first part and would read past the end
    // of an empty list.
    ASSERT_EQ(rig->parts.size(), 1u);
    // Files name bones, while the loaded rig refers to them by index: 0 is the root, 1 the body
    // and 2 the arm.
    EXPECT_EQ(rig->parts[0].bone, 1);
    EXPECT_EQ(rig->parts[0].kind, PartKind::Box);
    EXPECT_EQ(rig->slots[0].color, (Vector4{1, 0.5f, 0.2f, 1}));
    // The body turned 90 degrees about Y swings the arm's offset from +X to -Z.
    Pose pose = rig->bindPose();
    // Poses hold each bone relative to its parent, so only the body's entry changes here and the
    // arm's own entry stays as it was.
    pose[1].rotation = Quaternion::euler(0, 90, 0);
    // Carries each parent's transform down to its children. The body sits at (0, 1, 0) and the
    // arm's offset is (0.5, 0, 0); the turn makes that offset (0, 0, -0.5), and adding the two
    // gives (0, 1, -0.5). Had the parent's rotation been left out, the arm would come out at (0.5,
    // 1, 0).
    Pose model = rig->modelSpace(pose);
    EXPECT_NEAR(model[2].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(model[2].position.y, 1.0f, 1e-5f);
    EXPECT_NEAR(model[2].position.z, -0.5f, 1e-5f);
}

}  // namespace
}  // namespace silk::animtest
