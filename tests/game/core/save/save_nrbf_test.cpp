// The save file's binary form: byte compatibility with the .NET serializer in both directions, the
// layouts it can produce, and a table of hostile files that must be refused.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "engine/core/utf8.h"
#include "game/core/save/dotnet_time.h"
#include "game/core/save/nrbf.h"

#include "tests/game/core/save/save_test_bytes.h"

namespace {

using savetest::Bytes;
using savetest::expectSameRecord;
using savetest::hexFixture;

// Unix seconds of a UTC wall-clock time, to state fixture dates independently of the code under test.
std::int64_t dotNetDate(std::int64_t unixSeconds, std::int64_t extraTicks, dotnet::DateKind kind) {
    // The 0 is the zone offset in seconds, so the given time is stored as it stands and the kind
    // is just a label on it. With 1714566615 seconds and 1234567 extra ticks of 100 ns, the text
    // form is 2024-05-01T12:30:15.1234567.
    return dotnet::dateTimeFromUnix(unixSeconds * dotnet::kTicksPerSecond + extraTicks, 0, kind);
}

const std::int64_t kFixtureLaunch = dotNetDate(1714566615, 1234567, dotnet::DateKind::Local);  // 2024-05-01 12:30:15

// The record behind two of the fixtures, which differ in the scene name: one space by default, and
// an empty string for the fixture with a null name. Array sizes (13, 13 and 6) and the 10.0 in
// front must stay as they are, or the byte comparison with the fixture fails.
SaveData initialRecord(std::string scene = " ") {
    std::vector<float> progress(13, 0.0f);
    progress[0] = 10.0f;
    return SaveData(0, std::move(scene), 1, 0, progress, std::vector<int>(13, 0), 0, std::vector<bool>(6, false),
                    0.0f, 0, kFixtureLaunch);
}

// ---- compatibility with the .NET serializer ----

TEST(SaveFileFormat, WriterMatchesTheDotNetSerializerByteForByte) {
    // No library name is passed here, so the writer's default has to be the name that the fixture
    // carries.
    EXPECT_EQ(nrbf::writeSaveData(initialRecord()), hexFixture("dotnet_initial.hex"));
}

// Pairs a fixture with the record it must read as. The expected values are spelled out in this
// file, so a mistake shared by the reader and the writer still shows up.
struct DotNetCase {
    const char* fixture;
    SaveData expected;
    bool rewritesIdentically;  // false where .NET wrote a form that our writer never does
};

std::vector<DotNetCase> dotNetCases() {
    // The sign bit is set here, unlike in the 0x7FC00000 of a usual C++ quiet NaN. The rewrite
    // check needs these exact bits.
    const float nan = std::bit_cast<float>(0xFFC00000u);  // .NET's float.NaN
    const float inf = std::numeric_limits<float>::infinity();
    // The null scene name reads as an empty string, so the record no longer tells the two apart
    // and the rewrite cannot match. In the values fixture 16777217.0f is already 16777216 as a
    // float, which has 24 bits of precision. The lengths fixture has arrays of 2, 0 and 20
    // elements, to show that sizes are not tied to 13, 13 and 6.
    return {
        {"dotnet_initial.hex", initialRecord(), true},
        {"dotnet_null_scene.hex", initialRecord(""), false},
        {"dotnet_values.hex",
         SaveData(std::numeric_limits<int>::min(), "第一关 Level_07", std::numeric_limits<int>::max(), 3,
                  {10.0f, 0.1f, -0.0f, nan, inf, std::numeric_limits<float>::denorm_min(),
                   std::numeric_limits<float>::max(), -1.5e-10f, 1.0f / 3.0f, 0.999999f, 16777217.0f, -7.0f, 0.5f},
                  {0, 1, -1, 10, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 7, 8, 9, 10, 11,
                   12, 13},
                  12, {true, false, true, true, false, true}, 0.35f, 2,
                  dotNetDate(1704067199, 0, dotnet::DateKind::Utc)),
         true},
        {"dotnet_lengths.hex",
         SaveData(500, "Climbing_3", 42, 1, {10.0f, 0.25f}, {}, 1, std::vector<bool>(20, false), 1.25f, 0,
                  dotNetDate(1582934400, 0, dotnet::DateKind::Unspecified)),
         true},
    };
}

TEST(SaveFileFormat, ReadsWhatTheDotNetSerializerWrites) {
    for (const DotNetCase& c : dotNetCases()) {
        SCOPED_TRACE(c.fixture);
        const std::string bytes = hexFixture(c.fixture);
        nrbf::ReadResult read = nrbf::readSaveData(bytes);
        // The record is dereferenced below, so a failed read must end the test here.
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.libraryName, nrbf::kLibraryName);
        expectSameRecord(*read.record, c.expected);
        if (c.rewritesIdentically) {
            // The library name that was read is handed back to the writer, because it is part of
            // the bytes being compared.
            EXPECT_EQ(nrbf::writeSaveData(*read.record, read.libraryName), bytes);
        }
    }
}

TEST(SaveFileFormat, DateTimeTextAndKinds) {
    EXPECT_EQ(dotnet::dateTimeText(kFixtureLaunch), "2024-05-01T12:30:15.1234567");
    EXPECT_EQ(dotnet::dateTimeText(dotNetDate(1704067199, 0, dotnet::DateKind::Utc)), "2023-12-31T23:59:59.0000000Z");
    EXPECT_EQ(dotnet::dateTimeText(dotNetDate(1582934400, 0, dotnet::DateKind::Unspecified)),
              "2020-02-29T00:00:00.0000000");
    // A raw value of 0 has kind bits 00, Unspecified, and no ticks. The text gets no "Z", which
    // marks Utc dates.
    EXPECT_EQ(dotnet::dateTimeText(0), "0001-01-01T00:00:00.0000000");
    EXPECT_EQ(dotnet::dateTimeText(dotnet::kMaxTicks), "9999-12-31T23:59:59.9999999");
    EXPECT_EQ(dotnet::dateTimeText(dotnet::kMaxTicks + 1), "invalid");
    // The kind sits in the top two bits; Local makes the raw value negative.
    EXPECT_EQ(static_cast<std::uint64_t>(kFixtureLaunch) >> 62, 2u);
    // Local is kind 2, binary 10 in the top two bits, so the sign bit is set. Code that compares
    // raw dates as signed numbers would sort Local ones before the others.
    EXPECT_LT(kFixtureLaunch, 0);
    // The kind bits are masked off: 621355968000000000 ticks up to 1970, plus 17145666150000000
    // for the seconds, plus 1234567.
    EXPECT_EQ(dotnet::dateTimeTicks(kFixtureLaunch), 638501634151234567);
    // A local date is the UTC instant moved by the zone offset.
    EXPECT_EQ(dotnet::dateTimeTicks(dotnet::dateTimeFromUnix(0, 8 * 3600, dotnet::DateKind::Local)),
              dotnet::kUnixEpochTicks + 8 * 3600 * dotnet::kTicksPerSecond);
}

// ---- the layouts the .NET writer can produce, and hostile ones, built field by field ----

struct Layout {
    // The defaults describe a valid file; a test changes single fields and leaves the rest. Values
    // that must agree are kept in separate fields so that a case can make them disagree: the root
    // id here must equal classId below.
    int headerType = 0, rootId = 1, headerId = -1, major = 1, minor = 0;
    // The class names its library by this id, so a valid layout changes libraryId and
    // classLibraryId together.
    int libraryRecord = 12, libraryId = 2;
    std::string library{nrbf::kLibraryName};
    int classRecord = 5, classId = 1;
    std::string className = "SaveData";
    // Written as given and not derived from names: with 10 here, eleven names still follow.
    int memberCount = 11;
    std::vector<std::string> names = {"moneyCount",          "lastSceneName",   "levelNumber",
                                      "gameFinishedCounter", "skinsProgress",   "skinsRvProgress",
                                      "lastSkinNumber",      "elementsForRvOpened", "enemiesDopSpeed",
                                      "keysForChestsCount",  "firstLaunchDate"};
    // One kind per member: 0 is a primitive, 1 a string, 7 an array of primitives.
    std::vector<int> kinds = {0, 1, 0, 0, 7, 7, 0, 7, 0, 0, 0};
    // Ten entries for eleven members, because a string carries no further type byte. From
    // levelNumber on, the index is therefore one less than the member's: types[0] is moneyCount,
    // and types[9] is firstLaunchDate, member 10. Here 8 is Int32, 11 Single, 1 Boolean and 13
    // DateTime.
    std::vector<int> types = {8, 8, 8, 11, 8, 8, 1, 11, 8, 13};
    int classLibraryId = 2;

    // The scene name's text can stand at the member itself, be absent as a null record, or follow
    // the root object with a reference in its place.
    enum Scene { InlineString, NullScene, ReferencedString } scene = InlineString;
    int sceneId = 3;
    std::optional<int> sceneRefId;  // what a referenced scene name's member points at, when not sceneId
    std::optional<std::string> sceneRecordBody;  // replaces the length-prefixed text

    bool arraysInline = false;
    // Index 0 is skinsProgress, 1 skinsRvProgress and 2 elementsForRvOpened, here and in the next
    // arrays. refIds is what the members point at and arrayIds what the arrays call themselves; a
    // valid file has them equal.
    std::array<int, 3> refIds{4, 5, 6};
    std::array<int, 3> arrayIds{4, 5, 6};
    // The order in which the arrays follow the root object; it has no effect when they are inline.
    std::array<int, 3> order{0, 1, 2};
    std::array<int, 3> elementTypes{11, 8, 1};
    // Replaces the length in the array's header while the elements written stay the same, so
    // header and data can disagree.
    std::array<std::optional<std::int32_t>, 3> declaredLengths{};
    // Takes effect if the flag array has at least one element. It exists because a bool value can
    // yield no byte but 0 or 1.
    std::optional<int> firstBoolByte;
    std::optional<int> arrayMemberRecord;  // replaces the reference record of skinsProgress

    // Raw bytes of extra records, placed after the last object and before the end marker.
    std::string beforeEnd;
    bool messageEnd = true;
    std::string trailing;

    SaveData values = SaveData(7, "Lobby", 3, 1, {10.0f, 0.5f, 0.0f}, {0, 2, 4}, 2, {true, false}, 0.5f, 1,
                               dotNetDate(1714566615, 0, dotnet::DateKind::Local));
};

// Turns a layout into bytes without checking anything, so that broken layouts come out as broken
// files. The order is header, library, class description, member values, the objects those values
// refer to, and the end marker.
std::string build(const Layout& l) {
    Bytes b;
    b.u8(l.headerType).i32(l.rootId).i32(l.headerId).i32(l.major).i32(l.minor);
    b.u8(l.libraryRecord).i32(l.libraryId).text(l.library);
    b.u8(l.classRecord).i32(l.classId).text(l.className).i32(l.memberCount);
    for (const std::string& n : l.names) b.text(n);
    // The kinds of all members come first and the extra type bytes after them, not in pairs.
    for (int k : l.kinds) b.u8(k);
    for (int t : l.types) b.u8(t);
    b.i32(l.classLibraryId);

    auto sceneRecord = [&](Bytes& out) {
        out.u8(6).i32(l.sceneId);
        // The replacement covers the length prefix as well as the text, which lets a case write a
        // malformed length.
        if (l.sceneRecordBody) {
            out.append(*l.sceneRecordBody);
        } else {
            out.text(l.values.lastSceneName);
        }
    };
    auto array = [&](Bytes& out, int which) {
        const SaveData& v = l.values;
        std::size_t count = which == 0 ? v.skinsProgress.size() : which == 1 ? v.skinsRvProgress.size()
                                                                             : v.elementsForRvOpened.size();
        // The length in the header is the true count unless the case declares another one.
        out.u8(15).i32(l.arrayIds[which]).i32(l.declaredLengths[which].value_or(static_cast<std::int32_t>(count)));
        out.u8(l.elementTypes[which]);
        if (which == 0)
            for (float f : v.skinsProgress) out.f32(f);
        if (which == 1)
            for (int x : v.skinsRvProgress) out.i32(x);
        if (which == 2)
            for (std::size_t i = 0; i < count; ++i)
                out.u8(i == 0 && l.firstBoolByte ? *l.firstBoolByte : v.elementsForRvOpened[i] ? 1 : 0);
    };
    auto arrayMember = [&](int which) {
        if (which == 0 && l.arrayMemberRecord) {
            // An id follows whatever the record type is, even type 10, which takes none. The
            // reader has to refuse at the type byte, before that matters.
            b.u8(*l.arrayMemberRecord).i32(l.refIds[which]);
        } else if (l.arraysInline) {
            array(b, which);
        } else {
            b.u8(9).i32(l.refIds[which]);
        }
    };

    const SaveData& v = l.values;
    // Primitive values stand bare, with no tag or name, so their order alone ties them to the
    // members described above.
    b.i32(v.moneyCount);
    if (l.scene == Layout::InlineString) sceneRecord(b);
    if (l.scene == Layout::NullScene) b.u8(10);
    if (l.scene == Layout::ReferencedString) b.u8(9).i32(l.sceneRefId.value_or(l.sceneId));
    b.i32(v.levelNumber).i32(v.gameFinishedCounter);
    arrayMember(0);
    arrayMember(1);
    b.i32(v.lastSkinNumber);
    arrayMember(2);
    b.f32(v.enemiesDopSpeed).i32(v.keysForChestsCount).i64(v.firstLaunchDate);

    // A referenced string follows the complete root object, ahead of the arrays.
    if (l.scene == Layout::ReferencedString) sceneRecord(b);
    if (!l.arraysInline)
        for (int which : l.order) array(b, which);
    b.append(l.beforeEnd);
    if (l.messageEnd) b.u8(11);
    b.append(l.trailing);
    return b.data;
}

TEST(SaveFileFormat, HandBuiltLayoutAgreesWithTheWriter) {
    Layout l;
    // Ties the hand-built bytes to the real writer. If the default layout were off, the hostile
    // cases below could be refused for a reason other than the one they change.
    EXPECT_EQ(build(l), nrbf::writeSaveData(l.values));
}

// The scene name comes from scene files and button bindings, so any bytes can reach the writer; what
// it writes must read back, with each stray byte as U+FFFD.
TEST(SaveFileFormat, WriterNeverWritesTextItsReaderRefuses) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string written;
        std::string read;
    };
    // Each byte that fits no valid sequence gets its own replacement: the encoded surrogate takes
    // three, while the lone lead byte after "L" takes one. The text with a NUL passes its length,
    // since a std::string made from a plain literal would stop at the NUL.
    for (const Case& c : {Case{"Lobby 第一关", "Lobby 第一关"}, Case{"\xFF", r}, Case{"L\xC3", "L" + r},
                          Case{"\xC0\xAF", r + r},                 // overlong '/'
                          Case{"\xED\xB2\x80x", r + r + r + "x"},  // an encoded surrogate
                          Case{"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
                          Case{"\xE7\xAC\xAC\xE4", "第" + r}, Case{std::string("a\0b", 3), std::string("a\0b", 3)}}) {
        SCOPED_TRACE(c.read);
        SaveData record = initialRecord(c.written);
        nrbf::ReadResult read = nrbf::readSaveData(nrbf::writeSaveData(record));
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.record->lastSceneName, c.read);
        // Holds the writer to the same replacement rule as the engine's own UTF-8 helper.
        EXPECT_EQ(silk::validUtf8(c.written), c.read);
    }
}

// A change to the default layout that must still be readable. The scene name is given separately
// because a null one reads as "", whatever text the layout's values hold.
struct Variant {
    const char* name;
    std::function<void(Layout&)> change;
    std::string sceneName;  // as read
};

TEST(SaveFileFormat, AcceptsEveryLayoutTheDotNetWriterCanProduce) {
    // Lengths are stored in groups of seven bits, so 127 is the longest that fits one byte; 200
    // becomes C8 01.
    const std::vector<Variant> variants = {
        {"the writer's own", [](Layout&) {}, "Lobby"},
        {"another library name", [](Layout& l) { l.library = "GameState, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null"; }, "Lobby"},
        {"null scene name", [](Layout& l) { l.scene = Layout::NullScene; }, ""},
        {"scene name referenced, string after the root",
         [](Layout& l) { l.scene = Layout::ReferencedString; }, "Lobby"},
        {"arrays inline", [](Layout& l) { l.arraysInline = true; }, "Lobby"},
        {"arrays in another order", [](Layout& l) { l.order = {2, 0, 1}; }, "Lobby"},
        {"other object ids",
         [](Layout& l) {
             // The ids stay distinct and the pairs that must agree move together. An array may
             // take id 1 because the root is now 9, which a reader that assumed fixed ids would
             // get wrong.
             l.rootId = l.classId = 9;
             l.libraryId = l.classLibraryId = 40;
             l.sceneId = 17;
             l.refIds = l.arrayIds = {3, 1, 2};
         },
         "Lobby"},
        {"empty arrays and scene",
         [](Layout& l) {
             l.values.skinsProgress.clear();
             l.values.skinsRvProgress.clear();
             l.values.elementsForRvOpened.clear();
             l.values.lastSceneName.clear();
         },
         ""},
        {"a 200-byte scene name needs a two-byte length", [](Layout& l) { l.values.lastSceneName = std::string(200, 'x'); },
         std::string(200, 'x')},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        Layout l;
        v.change(l);
        nrbf::ReadResult read = nrbf::readSaveData(build(l));
        ASSERT_TRUE(read.ok()) << read.error;
        // Copied after the change, so that a variant which clears the arrays also expects them
        // empty.
        SaveData expected = l.values;
        expected.lastSceneName = v.sceneName;
        expectSameRecord(*read.record, expected);
        EXPECT_EQ(read.libraryName, l.library);
    }
}

// A change that must make the file unreadable, with part of the message that names the cause.
struct Hostile {
    const char* name;
    std::function<void(Layout&)> change;
    const char* reason;  // a fragment of the error
};

TEST(SaveFileFormat, RefusesHostileFilesWithTheReason) {
    // Sizes in the messages follow from the layout. 2^31-1 floats need 4 * 2147483647 = 8589934588
    // bytes, which does not fit in 32 bits. The flag array comes last with two elements, so with
    // the end marker 3 bytes are left for the 4 declared. The length FF FF FF FF 0F decodes to 32
    // one bits, which is -1 as an int.
    const std::vector<Hostile> cases = {
        {"not a serialization stream", [](Layout& l) { l.headerType = 0x7B; }, "not a save file"},
        {"version 2.0", [](Layout& l) { l.major = 2; }, "major version is 2"},
        {"version 1.1", [](Layout& l) { l.minor = 1; }, "minor version is 1"},
        {"header id", [](Layout& l) { l.headerId = 0; }, "header id is 0"},
        {"root is another object", [](Layout& l) { l.classId = 7; }, "class object id is 7"},
        {"no library record", [](Layout& l) { l.libraryRecord = 5; }, "expected the library record"},
        {"library name not UTF-8", [](Layout& l) { l.library = "Bad\xC3"; }, "library name is not valid UTF-8"},
        {"a system class instead", [](Layout& l) { l.classRecord = 4; }, "expected the class record"},
        {"another class", [](Layout& l) { l.className = "Settings"; }, "class name is \"Settings\""},
        {"class in a namespace", [](Layout& l) { l.className = "Game.SaveData"; }, "class name"},
        {"ten members", [](Layout& l) { l.memberCount = 10; }, "member count is 10"},
        {"renamed member", [](Layout& l) { l.names[4] = "skinProgress"; }, "member name is \"skinProgress\""},
        {"scene name typed as object", [](Layout& l) { l.kinds[1] = 2; }, "lastSceneName has kind 2"},
        {"money as Int64", [](Layout& l) { l.types[0] = 9; }, "moneyCount has type 9"},
        {"date as Int64", [](Layout& l) { l.types[9] = 9; }, "firstLaunchDate has type 9"},
        {"class library id", [](Layout& l) { l.classLibraryId = 3; }, "class library id is 3"},
        {"length prefix of six bytes",
         [](Layout& l) { l.sceneRecordBody = std::string("\x80\x80\x80\x80\x80\x01", 6) + "x"; },
         "longer than 5 bytes"},
        {"length prefix past 2^31",
         [](Layout& l) { l.sceneRecordBody = std::string("\xFF\xFF\xFF\xFF\x0F", 5); }, "is negative"},
        {"string longer than the file", [](Layout& l) { l.sceneRecordBody = std::string("\x7F", 1) + "Lobby"; },
         "length 127 but only"},
        {"scene name not UTF-8", [](Layout& l) { l.values.lastSceneName = "\xED\xA0\x80"; }, "not valid UTF-8"},
        {"array of 2^31-1 floats", [](Layout& l) { l.declaredLengths[0] = 0x7FFFFFFF; }, "needs 8589934588 bytes"},
        {"array one element longer than the bytes", [](Layout& l) { l.declaredLengths[2] = 4; },
         "array of 4 Boolean needs 4 bytes, only 3 left"},
        {"negative array length", [](Layout& l) { l.declaredLengths[1] = -1; }, "array length -1 is negative"},
        {"Int64 array", [](Layout& l) { l.elementTypes[1] = 9; }, "array of type 9 is not part"},
        {"member refers to an array of the wrong type", [](Layout& l) { l.refIds = {5, 4, 6}; }, "of the wrong type"},
        {"array typed unlike its member, inline",
         [](Layout& l) {
             // Int32 and Single both take four bytes, so the mislabelled float array still parses
             // as a record; just the comparison with the member's type can refuse it.
             l.arraysInline = true;
             l.elementTypes = {8, 8, 1};
         },
         "of the wrong type"},
        // A Boolean array and a string share the type byte 1, so their references are swapped here.
        {"scene name and flags refer to each other's object",
         [](Layout& l) {
             // Object 6 is the flag array and object 3 the string. Both exist and both are used
             // once, so neither a missing nor an unused object can be the cause.
             l.scene = Layout::ReferencedString;
             l.sceneRefId = 6;
             l.refIds[2] = 3;
         },
         "member lastSceneName refers to object 6 of the wrong type"},
        {"reference to a missing object", [](Layout& l) { l.refIds[2] = 60; }, "refers to object 60, which"},
        {"two objects with one id", [](Layout& l) { l.arrayIds[1] = 4; }, "object id 4 used twice"},
        {"object with the root's id", [](Layout& l) { l.arrayIds[0] = l.refIds[0] = 1; }, "is the root's"},
        {"string that no member uses",
         [](Layout& l) {
             // With the scene name null, the stray string brings the file back to four objects, as
             // many as a full save has. The refusal is then about its use and not about the count.
             l.scene = Layout::NullScene;
             l.beforeEnd = Bytes().u8(6).i32(30).text("stray").data;
         },
         "object 30 belongs to no member"},
        {"more objects than a save holds",
         [](Layout& l) {
             // Three strings on top of the usual string and three arrays. Their ids 30 to 32
             // differ, so the duplicate check is not what refuses them.
             for (int i = 0; i < 3; ++i) l.beforeEnd += Bytes().u8(6).i32(30 + i).text("x").data;
         },
         "more objects than a save file holds"},
        {"a null array", [](Layout& l) { l.arrayMemberRecord = 10; }, "null object (record type 10) is not allowed for member skinsProgress"},
        {"a class reference record for an array", [](Layout& l) { l.arrayMemberRecord = 1; },
         "is not allowed for member skinsProgress"},
        {"a nested object", [](Layout& l) { l.beforeEnd = Bytes().u8(1).i32(30).i32(1).data; },
         "class with id (record type 1) is not part of a save file"},
        {"a method call record", [](Layout& l) { l.beforeEnd = Bytes().u8(21).data; }, "record type 21"},
        {"Boolean byte 2", [](Layout& l) { l.firstBoolByte = 2; }, "Boolean element 0 is 2"},
        {"date past year 9999", [](Layout& l) { l.values.firstLaunchDate = dotnet::kMaxTicks + 1; }, "past the last valid"},
        {"no message end", [](Layout& l) { l.messageEnd = false; }, "truncated"},
        {"bytes after the end", [](Layout& l) { l.trailing = "\x0B"; }, "1 bytes after the end"},
        {"a second record after the end", [](Layout& l) { l.trailing = std::string(1 << 20, '\0'); },
         "1048576 bytes after the end"},
    };
    for (const Hostile& h : cases) {
        SCOPED_TRACE(h.name);
        Layout l;
        h.change(l);
        nrbf::ReadResult read = nrbf::readSaveData(build(l));
        EXPECT_FALSE(read.ok());
        EXPECT_NE(read.error.find(h.reason), std::string::npos) << read.error;
        // rfind with position 0 tests for a prefix: each refusal must begin with the byte where
        // reading stopped.
        EXPECT_EQ(read.error.rfind("at byte ", 0), 0u) << read.error;
    }
}

TEST(SaveFileFormat, RefusesEveryTruncation) {
    for (const char* fixture : {"dotnet_initial.hex", "dotnet_null_scene.hex", "dotnet_values.hex"}) {
        const std::string bytes = hexFixture(fixture);
        // Runs from the empty file up to the one that lacks just its last byte, the end marker.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            nrbf::ReadResult read = nrbf::readSaveData(std::string_view(bytes).substr(0, n));
            EXPECT_FALSE(read.ok()) << fixture << " cut to " << n << " bytes was accepted";
        }
    }
}

// A flipped bit either makes the file refused or changes a stored value: re-writing what was read
// must give back the damaged file. The one exception is the scene name's own object id, which only
// has to be unique, and which our writer always writes as 3.
TEST(SaveFileFormat, EveryBitFlipIsRefusedOrIsAChangedValue) {
    const std::string original = hexFixture("dotnet_values.hex");
    // Looks for the string record, type 6 with id 3 in little-endian order, and steps over the
    // type byte to the id. The length 5 is needed because the pattern contains zero bytes.
    const std::size_t sceneId = original.find(std::string("\x06\x03\x00\x00\x00", 5)) + 1;
    // A failed search gives npos, and adding 1 wraps it to 0, hence the odd comparison.
    ASSERT_NE(sceneId, std::string::npos + 1);
    int refused = 0;
    for (std::size_t i = 0; i < original.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            // Starts from the original again, so each file differs from it by a single bit.
            std::string damaged = original;
            damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
            nrbf::ReadResult read = nrbf::readSaveData(damaged);
            if (!read.ok()) {
                ++refused;
                continue;
            }
            // The library name is passed along because a flip inside it can be accepted, and must
            // then reappear in the rewritten bytes.
            std::string rewritten = nrbf::writeSaveData(*read.record, read.libraryName);
            // The writer puts 3 back as the string's id, so the damaged id is copied over before
            // comparing. The four bytes are the id alone; the type byte and the length stay under
            // test.
            if (i >= sceneId && i < sceneId + 4) std::copy_n(damaged.begin() + sceneId, 4, rewritten.begin() + sceneId);
            EXPECT_EQ(rewritten, damaged) << "flip of bit " << bit << " at byte " << i << " went unnoticed";
        }
    }
    // Without this, a reader that refused nothing could pass as long as the rewrites matched.
    EXPECT_GT(refused, 0);
}

}  // namespace
