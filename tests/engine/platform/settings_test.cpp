// The key-value settings store: typed values with defaults, kept on disk at every change, and a
// damaged file that is set aside instead of breaking the game.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/settings.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary folder of its own, with the settings file in it and direct access to
// that file past the store.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        silk::log::setEcho(false);
        char pattern[] = "/tmp/silk-settings-test-XXXXXX";
        root_ = mkdtemp(pattern);
    }
    void TearDown() override {
        // The override holds for the whole process, so it is dropped before the folder it may
        // point into is deleted.
        silk::setDataFolder("");
        fs::remove_all(root_);
        silk::log::setEcho(true);
    }
    std::string file() const { return root_ + "/settings.json"; }
    // The temporary stream is flushed and closed at the end of the statement, so a store opened
    // next sees the whole text.
    void put(const std::string& text) const { std::ofstream(file()) << text; }
    // The name a damaged file is kept under, counted from 1: settings.json.damaged-1, then -2 and
    // so on.
    std::string aside(std::size_t n) const { return file() + ".damaged-" + std::to_string(n); }
    // Reads the file itself, not the store's memory. Text that is no JSON makes parse throw, which
    // fails the test.
    nlohmann::json onDisk() const { return nlohmann::json::parse(silk::readFile(file(), 1 << 20).bytes); }
    std::string root_;
};

TEST_F(SettingsTest, TypedValuesWithDefaults) {
    silk::Settings s(file());
    EXPECT_EQ(s.getInt("agreement", 7), 7);
    EXPECT_FALSE(s.has("agreement"));

    EXPECT_TRUE(s.setInt("agreement", 1));
    EXPECT_TRUE(s.setFloat("volume", 0.1f));
    EXPECT_TRUE(s.setString("name", "玩家 \"one\""));
    EXPECT_EQ(s.getInt("agreement"), 1);
    EXPECT_EQ(s.getFloat("volume"), 0.1f);
    EXPECT_EQ(s.getString("name"), "玩家 \"one\"");
    EXPECT_TRUE(s.has("agreement"));

    // Another kind of value under the key reads as the default.
    EXPECT_EQ(s.getInt("name", -1), -1);
    // The fallback works in both directions, and reading with the wrong type leaves the stored
    // value as it was.
    EXPECT_EQ(s.getString("agreement", "none"), "none");
    EXPECT_EQ(s.getFloat("name", 2.5f), 2.5f);
    EXPECT_EQ(s.getFloat("agreement"), 1.0f);  // an int is a number

    EXPECT_TRUE(s.remove("agreement"));
    EXPECT_FALSE(s.has("agreement"));
    EXPECT_EQ(s.getInt("agreement", 3), 3);
}

TEST_F(SettingsTest, EveryChangeIsOnDiskAtOnce) {
    {
        silk::Settings s(file());
        s.setInt("RealNameChecked", 1);
        // Checked while the store is still open, so a write left to its destructor would be too
        // late.
        EXPECT_EQ(onDisk()["RealNameChecked"], 1);
        // The lowest int is written as a difference because 2147483648 alone does not fit an int.
        s.setInt("level", -2147483647 - 1);
        s.setFloat("speed", 1.0f / 3.0f);
        s.remove("RealNameChecked");
        EXPECT_FALSE(onDisk().contains("RealNameChecked"));
    }
    silk::Settings reopened(file());
    EXPECT_EQ(reopened.getInt("level"), std::numeric_limits<int>::min());
    // Compared exactly: the number as written to disk has to keep enough digits for the same float
    // to come back.
    EXPECT_EQ(reopened.getFloat("speed"), 1.0f / 3.0f);
    EXPECT_FALSE(reopened.has("RealNameChecked"));
    reopened.clear();
    // A store built afresh from the file shows that clear reached the disk and not just the memory
    // of reopened.
    EXPECT_TRUE(silk::Settings(file()).getInt("level", 5) == 5);
}

TEST_F(SettingsTest, ValuesThatCannotBeStoredAreRefused) {
    silk::Settings s(file());
    silk::log::Capture log;
    // JSON has no way to write NaN or an infinity.
    EXPECT_FALSE(s.setFloat("speed", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(s.setFloat("speed", -std::numeric_limits<float>::infinity()));
    // C3 opens a two-byte UTF-8 sequence and "(" cannot continue it. The next line does the same
    // to a key, with a byte that never occurs in UTF-8.
    EXPECT_FALSE(s.setString("name", "\xC3("));
    EXPECT_FALSE(s.setInt("\xFF", 1));
    EXPECT_FALSE(s.has("speed"));
    EXPECT_FALSE(s.has("name"));
    EXPECT_EQ(log.count("not stored"), 4);
    // The store still writes.
    EXPECT_TRUE(s.setInt("ok", 1));
    // The whole file is compared, so a refused value that had slipped in under another key would
    // show as well.
    EXPECT_EQ(onDisk(), nlohmann::json({{"ok", 1}}));
}

TEST_F(SettingsTest, OutOfRangeNumbersFromTheFileReadAsDefaults) {
    // Cut to 32 bits, big and neg (4294967296 is 2 to the 32nd) would read as 0 and huge as -1, so
    // the default 9 shows that the range is checked first. The value of vast is far beyond the
    // largest float, about 3.4e38.
    put(R"({"big": 4294967296, "neg": -4294967296, "huge": 18446744073709551615, "f": 1.5, "vast": -1e300})");
    silk::Settings s(file());
    EXPECT_EQ(s.getInt("big", 9), 9);
    EXPECT_EQ(s.getInt("neg", 9), 9);
    EXPECT_EQ(s.getInt("huge", 9), 9);
    EXPECT_EQ(s.getInt("f", 9), 9);
    EXPECT_EQ(s.getFloat("f"), 1.5f);
    // As setFloat refuses infinity, a number no float holds does not read as one.
    EXPECT_EQ(s.getFloat("vast", 2.0f), 2.0f);
}

TEST_F(SettingsTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    // An object cut short, two valid documents that are not objects, an empty file, and a string
    // with broken UTF-8. Being valid JSON is not enough: the top level has to be an object.
    const std::string damaged[] = {"{\"agreement\": 1,", "[1, 2, 3]", "\"text\"", "", "{\"a\": \"\xC3(\"}"};
    for (std::size_t i = 0; i < std::size(damaged); ++i) {
        SCOPED_TRACE(damaged[i]);
        // Replaces the good file the previous round left behind; the copies set aside in earlier
        // rounds stay.
        put(damaged[i]);
        silk::log::Capture log;
        silk::Settings s(file());
        EXPECT_FALSE(s.has("agreement"));
        EXPECT_TRUE(log.contains(silk::log::Level::Error, "settings file " + file() + " cannot be used"));
        // The damaged file was moved, not copied, so its name is free until the first change
        // writes a new file.
        EXPECT_FALSE(silk::fileExists(file()));
        EXPECT_TRUE(s.setInt("agreement", 1));
        EXPECT_EQ(onDisk(), nlohmann::json({{"agreement", 1}}));
        // Each damaged file gets the next free name; the ones kept before stay as they were.
        for (std::size_t k = 0; k <= i; ++k)
            EXPECT_EQ(silk::readFile(aside(k + 1), 1 << 20).bytes, damaged[k]) << aside(k + 1);
    }
}

TEST_F(SettingsTest, OnceEnoughCopiesAreKeptNoneIsReplaced) {
    // Takes every name a damaged file could be kept under.
    for (int n = 1; n <= silk::Settings::kMaxDamagedCopies; ++n) std::ofstream(aside(n)) << "copy " << n;
    put("{broken");
    silk::log::Capture log;
    silk::Settings s(file());
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "damaged copies are kept already"));
    EXPECT_TRUE(s.setInt("agreement", 1));
    // With no name left, the broken text is not kept: the first change writes over it, and the
    // store works on.
    EXPECT_EQ(onDisk(), nlohmann::json({{"agreement", 1}}));
    for (int n = 1; n <= silk::Settings::kMaxDamagedCopies; ++n)
        EXPECT_EQ(silk::readFile(aside(n), 1 << 20).bytes, "copy " + std::to_string(n));
    EXPECT_FALSE(silk::fileExists(aside(silk::Settings::kMaxDamagedCopies + 1)));
}

TEST_F(SettingsTest, AFileNestedTooDeeplyIsDamagedAndTheNextWriteWorks) {
    // The store reads the file once and writes all of it at every change: a value nested this deeply
    // would be walked, one call per level, by the first write and overflow the stack, on every start.
    const int depth = 60000;
    // The deep value sits once under the key that is set afterwards and once under another, which
    // a write would have to carry along.
    for (const char* key : {"agreement", "notes"}) {
        SCOPED_TRACE(key);
        // Removes the copy kept in the first round, so that aside(1) is this round's.
        fs::remove_all(root_);
        fs::create_directories(root_);
        put("{\"RealNameChecked\": 1, \"" + std::string(key) + "\": " + std::string(depth, '[') +
            std::string(depth, ']') + "}");
        // Read before the store is built, because its constructor moves the file away.
        const std::string original = silk::readFile(file(), 1 << 20).bytes;
        silk::log::Capture log;
        silk::Settings s(file());
        EXPECT_TRUE(log.contains(silk::log::Level::Error, "nested deeper than"));
        // A sound value next to the deep one is lost too: the file is refused as a whole, so this
        // reads as the default 0.
        EXPECT_EQ(s.getInt("RealNameChecked"), 0);
        EXPECT_TRUE(s.setInt("agreement", 1));
        EXPECT_EQ(onDisk(), nlohmann::json({{"agreement", 1}}));
        EXPECT_EQ(silk::readFile(aside(1), 1 << 20).bytes, original);
    }
}

TEST_F(SettingsTest, AnOversizedFileIsTreatedAsDamaged) {
    // Valid JSON, but the nine characters around the text push it past the limit.
    put("{\"a\": \"" + std::string(silk::Settings::kMaxFileBytes, 'x') + "\"}");
    silk::log::Capture log;
    silk::Settings s(file());
    EXPECT_FALSE(s.has("a"));
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "allowed"));
    EXPECT_TRUE(silk::fileExists(aside(1)));
}

TEST_F(SettingsTest, TheSharedStoreFollowsTheDataFolder) {
    silk::setDataFolder(root_ + "/one");
    // The shared store is fetched again after each change of folder, and belongs to the folder set
    // at that moment.
    silk::Settings::instance().setInt("agreement", 1);
    EXPECT_TRUE(silk::fileExists(root_ + "/one/settings.json"));
    silk::setDataFolder(root_ + "/two");
    EXPECT_FALSE(silk::Settings::instance().has("agreement"));
    silk::setDataFolder(root_ + "/one");
    // The value comes back after the visit to the other folder, so switching neither clears a
    // store nor carries its values along.
    EXPECT_EQ(silk::Settings::instance().getInt("agreement"), 1);
    // A folder removed under the store is made again on the next change.
    fs::remove_all(root_ + "/one");
    EXPECT_TRUE(silk::Settings::instance().setInt("agreement", 2));
    // A separate store reads the file, so the value is proved to be on disk and not just in the
    // shared store's memory.
    EXPECT_EQ(silk::Settings(root_ + "/one/settings.json").getInt("agreement"), 2);
}

}  // namespace
