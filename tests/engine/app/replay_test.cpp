// The replay file reads back what it wrote, every kind of line, and refuses what it cannot be sure of
// with the line it stopped at; the flight recorder keeps whole frames of the last minute in its ring
// and writes them as a replay file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "engine/app/app.h"
#include "engine/app/flight_recorder.h"
#include "engine/app/replay_file.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/http.h"

namespace silk {
namespace {

using replay::Entry;
using replay::Kind;

// Leaves Entry::kind at its default. The round trip below depends on that default being
// Kind::Input, because its Text branch tests for it on entries built the same way.
Entry input(std::uint64_t frame, Input::Event::Kind kind, int finger, Vector2 at) {
    Entry e;
    e.frame = frame;
    e.event.kind = kind;
    e.event.finger = finger;
    e.event.position = at;
    return e;
}

// Covers the kinds that are not finger input. The strings and numbers carry a different meaning
// for each kind: Size puts 1080 and 2340 in number and number2, while AndroidSet puts its name and
// value in a and b.
Entry other(std::uint64_t frame, Kind kind, std::string a = {}, std::string b = {}, std::int64_t n = 0, std::int64_t n2 = 0) {
    Entry e;
    e.frame = frame;
    e.kind = kind;
    e.a = std::move(a);
    e.b = std::move(b);
    e.number = n;
    e.number2 = n2;
    return e;
}

TEST(ReplayFile, EveryKindOfLineReadsBackAsItWasWritten) {
    replay::Header h;
    h.build = "0123abcd";
    h.step = 1.0f / 60.0f;
    h.screenWidth = 720;
    h.screenHeight = 1280;
    h.seed = 0x5EED5EEDull;
    h.android = "other";
    h.scene = "Level With Space";
    h.args = "silkstrike --autoplay \"quoted\"";
    // The explicit length of 10 is needed because the bytes begin with a NUL: built from the
    // literal alone, the string would be empty. The second file is marked as not present, a state
    // that must survive apart from the contents.
    h.files = {{"saves.kek", true, std::string("\0\x01\xff\n bytes", 10)}, {"settings.json", false, ""}};

    // Frames never go down through the list, since the parser refuses an entry older than the one
    // before it. The values are picked to be hard to carry as text: 1e-7f and 0.333333343f need
    // enough digits, -0.0f needs its sign, and the Clock number is too long for a double to hold
    // exactly, so it has to stay a 64-bit integer all the way.
    std::vector<Entry> entries = {
        input(0, Input::Event::Down, 0, {540.125f, 0.1f}),
        input(1, Input::Event::Move, 3, {1e-7f, 1919.99f}),
        input(1, Input::Event::Up, 31, {-0.0f, 3.0f}),
        input(2, Input::Event::UpInPlace, 2, {}),
        input(2, Input::Event::Joystick, 0, {-1, 0.333333343f}),
        input(2, Input::Event::JoystickOff, 0, {}),
        other(3, Kind::Pause, {}, {}, 1),
        other(3, Kind::Pause, {}, {}, 0),
        other(4, Kind::Quit),
        other(5, Kind::Size, {}, {}, 1080, 2340),
        other(6, Kind::AndroidSet, "login", "fail"),
        other(6, Kind::ClearField, "Canvas/Name Field"),
        other(7, Kind::Answer, "HasRewardVideo", {}, 1),
        other(8, Kind::Clock, {}, {}, 1767225600123456789, -18000),
        other(9, Kind::Load, "WebFight2"),
        other(9, Kind::Hash, "00ff00ff00ff00ff"),
    };
    // An Http entry spreads over several fields: the error goes in b, the numbers in number and
    // number2, and the body in text. The body has quotes and a newline, which would split the
    // entry over two lines if written unescaped.
    Entry http = other(9, Kind::Http, {}, "timed out", 2, 0);
    http.text = "{\"RealName\": \"1\"}\n";
    entries.push_back(http);
    Entry text;
    text.frame = 10;
    text.event.kind = Input::Event::Text;
    // Mixes multi-byte characters, a quote, a backslash, a newline and a control byte. In a format
    // of quoted strings on single lines, several of these would end the string or the line early
    // unless escaped.
    text.text = "名字 \"quoted\"\\\n\x01";
    entries.push_back(text);
    Entry key;
    key.frame = 10;
    key.event.kind = Input::Event::KeyDown;
    // Between this key and the next, each of the three flags is seen once set and once clear, so a
    // flag that is dropped or stuck shows up in the comparison.
    key.event.key = {input::Key::F4, 0, true, true, false};
    entries.push_back(key);
    // The copy keeps the frame and the KeyDown kind and replaces the key alone. Character is the
    // key that comes with a code, here 'a'.
    Entry ch = key;
    ch.event.key = {input::Key::Character, 'a', false, false, true};
    entries.push_back(ch);
    Entry up;
    up.frame = 10;
    up.event.kind = Input::Event::KeyUp;
    up.event.key.key = input::Key::Back;
    entries.push_back(up);
    Entry message = other(11, Kind::Message, "VemroAdManager", "OnRewarded");
    message.text = "";
    entries.push_back(message);
    Entry step = other(12, Kind::Step);
    step.seconds = 0.0371f;
    entries.push_back(step);

    std::string text_;
    replay::appendHeader(text_, h);
    for (const Entry& e : entries) {
        // A live text event holds no characters, just a start and a length into a buffer passed
        // beside it. The entry's own text serves as that buffer, so the range is 0 to its full
        // size. The other kinds are written straight from the entry.
        if (e.kind == Kind::Input && e.event.kind == Input::Event::Text) {
            Input::Event ev = e.event;
            ev.textStart = 0;
            ev.textLength = static_cast<std::uint32_t>(e.text.size());
            replay::appendInput(text_, e.frame, ev, e.text);
        } else {
            replay::appendEntry(text_, e);
        }
    }
    // The end line carries the frame count and a final hash. Frame 12 matches the last entry, and
    // nothing may be written after this line, as the parser refuses it.
    replay::appendEnd(text_, 12, "feedfacefeedface");

    replay::File f;
    std::string error;
    ASSERT_TRUE(replay::parse(text_, f, error)) << error << "\n" << text_;
    EXPECT_EQ(f.header.build, h.build);
    EXPECT_EQ(f.header.step, h.step);
    EXPECT_EQ(f.header.screenWidth, 720);
    EXPECT_EQ(f.header.screenHeight, 1280);
    EXPECT_EQ(f.header.seed, h.seed);
    EXPECT_EQ(f.header.android, "other");
    EXPECT_EQ(f.header.scene, h.scene);
    EXPECT_EQ(f.header.args, h.args);
    // The header above never set this, so 1 is what a recording from the very start reads back as.
    EXPECT_EQ(f.header.from, 1u);
    ASSERT_EQ(f.header.files.size(), 2u);
    EXPECT_TRUE(f.header.files[0].present);
    EXPECT_EQ(f.header.files[0].bytes, h.files[0].bytes);
    EXPECT_FALSE(f.header.files[1].present);
    EXPECT_TRUE(f.ended);
    EXPECT_EQ(f.endFrame, 12u);
    EXPECT_EQ(f.endHash, "feedfacefeedface");
    // Fatal on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(f.entries.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry &want = entries[i], &got = f.entries[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(got.frame, want.frame);
        // Also fatal: which of the later fields mean anything depends on the kind.
        ASSERT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.a, want.a);
        EXPECT_EQ(got.b, want.b);
        EXPECT_EQ(got.number, want.number);
        EXPECT_EQ(got.number2, want.number2);
        EXPECT_EQ(got.seconds, want.seconds);
        // The text is compared just for the kinds that carry one.
        if (want.kind == Kind::Input || want.kind == Kind::Message || want.kind == Kind::Http) {
            EXPECT_EQ(got.text, want.text);
        }
        // The event part is filled in for input entries alone, so the other kinds stop here.
        if (want.kind != Kind::Input) continue;
        EXPECT_EQ(got.event.kind, want.event.kind);
        EXPECT_EQ(got.event.finger, want.event.finger);
        // Bit for bit: a replay must press where the recording pressed.
        EXPECT_EQ(std::memcmp(&got.event.position, &want.event.position, sizeof(Vector2)), 0)
            << got.event.position.x << " " << got.event.position.y;
        EXPECT_EQ(got.event.key.key, want.event.key.key);
        EXPECT_EQ(got.event.key.code, want.event.key.code);
        EXPECT_EQ(got.event.key.repeat, want.event.key.repeat);
        EXPECT_EQ(got.event.key.shift, want.event.key.shift);
        EXPECT_EQ(got.event.key.control, want.event.key.control);
    }
}

TEST(ReplayFile, WhatCannotBeReadIsRefusedWithItsLine) {
    const std::string head = "silkstrike-replay 1\nstep 0.0166666675\nbegin\n";
    const struct {
        std::string text, error;
    } cases[] = {
        {"", "an empty file"},
        {"\nPK\x03\x04 zip\n", "line 2: not a replay file"},
        {"silkstrike-replay 2\n", "line 1: a replay of version 2; this build reads version 1"},
        {"silkstrike-replay\n", "line 1: no version"},
        {"silkstrike-replay 1\nstep 0.1\n", "no \"begin\""},
        {"silkstrike-replay 1\nbegin\n", "no frame step"},
        {"silkstrike-replay 1\nstep -1\n", "line 2: unknown header line"},
        {"silkstrike-replay 1\nfile saves.kek @@@@\n", "line 2: file saves.kek: not base64"},
        {head + "5 down 0 1 1\n4 down 1 1 1\n", "line 5: frame 4 after frame 5"},
        {head + "5 wiggle 0\n", "line 4: cannot read \"5 wiggle 0\""},
        {head + "5 down 32 1 1\n", "line 4: cannot read"},
        {head + "5 down 0 nan 1\n", "line 4: cannot read"},
        {head + "5 text \"open\n", "line 4: unterminated quote"},
        {head + "5 key shift 0 0 0 0\n", "line 4: cannot read"},
        {head + "5 size 0 100\n", "line 4: cannot read"},
        {head + "end 5 00\n6 quit\n", "line 5: a line after the end"},
        {head + "end five 00\n", "line 4: end takes FRAMES HASH"},
    };
    for (const auto& c : cases) {
        replay::File f;
        std::string error;
        EXPECT_FALSE(replay::parse(c.text, f, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << "got \"" << error << "\" for:\n" << c.text;
    }
    replay::File cut;
    std::string error;
    // A missing end line is not an error: a recording whose program died can still be read.
    // Callers have to look at ended to tell a cut file from a complete one.
    ASSERT_TRUE(replay::parse(head + "5 quit\n", cut, error)) << error;
    EXPECT_FALSE(cut.ended) << "a file cut short reads, and says so";
}

TEST(ReplayFile, Base64TakesEveryByteAndRefusesWhatIsNotBase64) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // The lengths 0 to 4 meet every remainder of three, and so no padding, one '=' and two. 255 is
    // a multiple of three and 256 leaves one byte over, which repeats the check with the full
    // range of byte values.
    for (size_t n : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
        std::string back;
        ASSERT_TRUE(replay::unbase64(replay::base64(all.substr(0, n)), back)) << n;
        EXPECT_EQ(back, all.substr(0, n));
    }
    std::string out;
    // In order: a lone character, data after padding, three padding signs, a character outside the
    // alphabet, and a padded group followed by another group.
    for (const char* bad : {"A", "AB=C", "A===", "ab!d", "AA==AAAA"}) EXPECT_FALSE(replay::unbase64(bad, out)) << bad;
}

class FlightRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // The process id keeps two test runs at the same time apart. Tests within one process
        // share the name, so the folder is removed both before and after each. It is not created
        // here; the recorder has to manage that itself.
        folder = (std::filesystem::temp_directory_path() / ("flight-test-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        log::setEcho(true);
    }
    static std::string line(std::uint64_t frame, const std::string& rest) { return std::to_string(frame) + " " + rest + "\n"; }
    std::string read(const std::string& path) { return readFile(path, 1u << 26).bytes; }
    std::string folder;
};

TEST_F(FlightRecorderTest, KeepsTheLastMinuteInWholeFramesAndWritesItAsAReplay) {
    // The header comes in two halves, cut right after "from". The recorder puts the number of the
    // first frame it still holds between them, which it can't know until it writes.
    FlightRecorder r(folder, "silkstrike-replay 1\nstep 0.5\nfrom", "\nbegin\n");
    // A frame every half second for three minutes, two lines each.
    for (std::uint64_t f = 1; f <= 360; ++f) {
        // Called before the frame's lines are added, with the time in seconds that ages are
        // measured by. Frame 1 is at 0 s and frame 360 at 179.5 s.
        r.frameStarts(f, (f - 1) * 0.5);
        r.add(f, line(f, "down 0 1 2"));
        r.add(f, line(f, "lift 0"));
    }
    const std::string path = r.write("a test");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path, folder + "/flight-1.replay");
    replay::File f;
    std::string error;
    ASSERT_TRUE(replay::parse(read(path), f, error)) << error;
    // Frame 360 is at 179.5 s: what began at 119.5 s or later (frame 240 on) is the last minute.
    EXPECT_EQ(f.header.from, 240u);
    ASSERT_FALSE(f.entries.empty());
    EXPECT_EQ(f.entries.front().frame, 240u);
    EXPECT_EQ(f.entries.front().event.kind, Input::Event::Down) << "a frame is kept from its first line";
    EXPECT_EQ(f.entries.back().frame, 360u);
    // Frames 240 to 360 are 121 frames counting both ends, with two lines each, so 242 entries.
    EXPECT_EQ(f.entries.size(), 2u * 121u);
}

TEST_F(FlightRecorderTest, AFullRingLetsTheOldestFramesGoFirstAndTheFilesTakeTurns) {
    FlightRecorder r(folder, "silkstrike-replay 1\nstep 0.001\nfrom", "\nbegin\n");
    // Makes each line a little over 1000 bytes, so 5000 of them come to about 5 MB, more than the
    // ring holds.
    const std::string filler(1000, 'x');
    std::uint64_t f = 1;
    for (; f <= 5000; ++f) {
        r.frameStarts(f, f * 0.001);  // five seconds: the minute never runs out, the room does
        r.add(f, line(f, "text \"" + filler + "\""));
    }
    EXPECT_LE(r.bytesHeld(), FlightRecorder::kRingBytes);
    EXPECT_GT(r.firstFrame(), 1u);
    std::vector<std::string> written;
    // Two writes more than there are names, so that the reuse is seen to go round in order and not
    // just to overwrite one file.
    for (int i = 0; i < FlightRecorder::kFiles + 2; ++i) {
        written.push_back(r.write("a test"));
        ASSERT_FALSE(written.back().empty());
    }
    // Three names, the oldest taken again once all are there.
    EXPECT_EQ(written[3], written[0]);
    EXPECT_EQ(written[4], written[1]);
    int files = 0;
    // Counts whatever is in the folder, so a temporary file left behind by a write would fail on
    // its extension as well as on the count.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
        EXPECT_EQ(entry.path().extension(), ".replay") << entry.path();
    }
    EXPECT_EQ(files, FlightRecorder::kFiles);
    replay::File file;
    std::string error;
    // This is the fifth write, and it still runs from the ring's first frame to frame 5000:
    // writing a file does not empty the ring.
    ASSERT_TRUE(replay::parse(read(written.back()), file, error)) << error;
    EXPECT_EQ(file.header.from, r.firstFrame());
    EXPECT_EQ(file.entries.front().frame, r.firstFrame());
    EXPECT_EQ(file.entries.back().frame, 5000u);
}

// What a replay does to a request: the network is left out, and the game sees the answer it is given
// on the poll it is given it.
TEST(HttpFeed, ARequestUnderAFeedIsAnsweredByItAlone) {
    struct Given final : http::Feed {
        // The comma expression stores the request's number for seen() to compare, then returns
        // false to keep the request off the network.
        bool useNetwork(std::uint64_t request) override { return asked = request, false; }
        const http::Response* seen(std::uint64_t request, const http::Response* network) override {
            EXPECT_EQ(request, asked);
            EXPECT_EQ(network, nullptr) << "the network was asked";
            // Null means no answer yet. The first two polls get null and the third gets the
            // answer, which is why the request below must first report itself unfinished. The
            // pointer is to a member, so given has to outlive the request.
            return ++polls >= 3 ? &answer : nullptr;
        }
        std::uint64_t asked = 0;
        int polls = 0;
        http::Response answer{200, "{}", ""};
    } given;
    http::setFeed(&given);
    {
        // The inner scope destroys the request while the feed is still set; the feed is taken away
        // after that and before given goes out of scope.
        http::Pending request("http://127.0.0.1:9/never", std::chrono::milliseconds(50));
        EXPECT_FALSE(request.done());
        EXPECT_EQ(request.response().error, "not finished");
        EXPECT_TRUE(request.done());
        EXPECT_EQ(request.response().body, "{}");
        EXPECT_EQ(request.response().status, 200);
    }
    http::setFeed(nullptr);
    EXPECT_GT(given.asked, 0u);
}

TEST(AppOptions, AReplayPlaysAloneAndHashesComeEveryWholeNumberOfFrames) {
    auto parse = [](std::vector<std::string> args, AppOptions& o, std::string& error) {
        // The program name goes in before the pointers are collected, since inserting moves the
        // strings and would leave earlier pointers dangling.
        args.insert(args.begin(), "silkstrike");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        return parseAppOptions(static_cast<int>(argv.size()), argv.data(), o, error);
    };
    AppOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--replay", "a.replay", "--hash-every", "60"}, o, error)) << error;
    EXPECT_EQ(o.replay, "a.replay");
    EXPECT_EQ(o.hashEvery, 60);
    EXPECT_EQ(o.commandLine, "silkstrike --headless --replay a.replay --hash-every 60");
    for (const char* with : {"--autoplay", "--script", "--monkey", "--record", "--scene", "--android", "--screenshot"}) {
        AppOptions bad;
        std::vector<std::string> args = {"--replay", "a.replay", with};
        // Gives each option a value it can accept, so that parsing gets as far as the conflict
        // with --replay and does not stop at a missing value. --autoplay takes none, and --android
        // wants a pair.
        if (std::string(with) != "--autoplay") args.push_back(std::string(with) == "--android" ? "k=v" : "1");
        EXPECT_FALSE(parse(args, bad, error)) << with;
        EXPECT_NE(error.find(std::string("does not go with ") + with), std::string::npos) << error;
    }
    AppOptions zero;
    EXPECT_FALSE(parse({"--hash-every", "0"}, zero, error));
    EXPECT_NE(error.find("--hash-every takes a whole number"), std::string::npos) << error;
}

}  // namespace
}  // namespace silk
