// Saving and loading the game state through the data folder: first launch, exact round trips, other
// array lengths, damaged files that must neither be loaded nor destroyed, and files that cannot be
// read, which must be left exactly as they are.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "game/core/save/dotnet_time.h"
#include "game/core/save/nrbf.h"

#include "game/core/save/save_system.h"
#include "tests/game/core/save/save_test_bytes.h"

namespace {

namespace fs = std::filesystem;
using savetest::expectSameRecord;
using savetest::hexFixture;

SaveData stateNow() { return SaveData::FromGlobals(); }

// A state no first launch would have, in every saved field.
void setUnusualState() {
    SaveData::globalMoneyCount = 123456;
    SaveData::globalLastSceneName = "WebFighting_12 第二关";
    SaveData::globalLevelNumber = 57;
    SaveData::globalGameFinishedCounter = 4;
    SaveData::globalSkinsProgress = {10.0f, 0.3f, -0.0f, std::bit_cast<float>(0x7FA00001u), 1e-45f, 0.999f,
                                     10.0f, 0.0f, 0.1f, 0.2f, 0.7f, 10.0f, 0.05f};
    SaveData::globalSkinsRvProgress = {0, 1, 2, 3, -4, 5, 6, 7, 8, 9, 10, 11, std::numeric_limits<int>::min()};
    SaveData::globalLastSkinNumber = 11;
    SaveData::globalElementsForRvOpened = {true, false, true, false, false, true};
    SaveData::globalEnemiesDopSpeed = -0.15f;
    SaveData::globalKeysForChestsCount = 2;
    SaveData::globalFirstLaunchDate = static_cast<std::int64_t>(0xC8DC5A1234567890ull);  // ambiguous-DST local
}

void writeRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readRaw(const std::string& path) {
    silk::FileRead file = silk::readFile(path, 1 << 24);
    EXPECT_TRUE(file.ok()) << file.error;
    return file.bytes;
}

class SaveSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        silk::log::setEcho(false);
        char pattern[] = "/tmp/silk-save-test-XXXXXX";
        folder_ = mkdtemp(pattern);
        silk::setDataFolder(folder_ + "/data");
        newRun();
    }
    void TearDown() override {
        silk::setDataFolder("");
        fs::remove_all(folder_);
        newRun();
        silk::log::setEcho(true);
    }
    // What the next start of the program begins with.
    static void newRun() {
        SaveData::ResetGlobals();
        SaveSystem::ForgetRun();
    }
    std::string savePath() const { return folder_ + "/data/saves.kek"; }
    std::string keptPath(int n) const { return savePath() + ".unreadable" + (n == 1 ? "" : "-" + std::to_string(n)); }

    std::string folder_;
};

TEST_F(SaveSystemTest, StartsWithTheFirstLaunchState) {
    const std::int64_t before = dotnet::dateTimeNowLocal();
    SaveData::ResetGlobals();
    const std::int64_t after = dotnet::dateTimeNowLocal();
    EXPECT_EQ(SaveData::globalMoneyCount, 0);
    EXPECT_EQ(SaveData::globalLastSceneName, " ");
    EXPECT_EQ(SaveData::globalLevelNumber, 1);
    EXPECT_EQ(SaveData::globalGameFinishedCounter, 0);
    std::vector<float> progress(13, 0.0f);
    progress[0] = 10.0f;
    EXPECT_EQ(SaveData::globalSkinsProgress, progress);
    EXPECT_EQ(SaveData::globalSkinsRvProgress, std::vector<int>(13, 0));
    EXPECT_EQ(SaveData::globalLastSkinNumber, 0);
    EXPECT_EQ(SaveData::globalElementsForRvOpened, std::vector<bool>(6, false));
    EXPECT_EQ(SaveData::globalEnemiesDopSpeed, 0.0f);
    EXPECT_EQ(SaveData::globalKeysForChestsCount, 0);
    EXPECT_EQ(SaveData::globalLastSelectedSpidermaterial, 999);
    // Local kind, and taken now.
    EXPECT_EQ(static_cast<std::uint64_t>(SaveData::globalFirstLaunchDate) >> 62, 2u);
    EXPECT_GE(dotnet::dateTimeTicks(SaveData::globalFirstLaunchDate), dotnet::dateTimeTicks(before));
    EXPECT_LE(dotnet::dateTimeTicks(SaveData::globalFirstLaunchDate), dotnet::dateTimeTicks(after));
}

TEST_F(SaveSystemTest, FirstLaunchWritesTheInitialStateAndKeepsIt) {
    const SaveData initial = stateNow();
    ASSERT_FALSE(silk::fileExists(savePath()));
    SaveSystem::Load();
    expectSameRecord(stateNow(), initial);
    nrbf::ReadResult written = nrbf::readSaveData(readRaw(savePath()));
    ASSERT_TRUE(written.ok()) << written.error;
    expectSameRecord(*written.record, initial);
}

TEST_F(SaveSystemTest, SaveThenLoadRestoresAllElevenMembersBitForBit) {
    setUnusualState();
    const SaveData saved = stateNow();
    SaveSystem::Save();

    SaveData::ResetGlobals();
    SaveData::globalLastSelectedSpidermaterial = 4;
    SaveSystem::Load();
    expectSameRecord(stateNow(), saved);
    EXPECT_EQ(SaveData::globalLastSelectedSpidermaterial, 4);  // neither saved nor restored
}

TEST_F(SaveSystemTest, ArraysOfOtherLengthsLoadAsTheyAre) {
    SaveSystem::Load();  // creates the folder and the first save
    writeRaw(savePath(), hexFixture("dotnet_lengths.hex"));
    SaveSystem::Reload();
    EXPECT_EQ(SaveData::globalSkinsProgress, (std::vector<float>{10.0f, 0.25f}));
    EXPECT_TRUE(SaveData::globalSkinsRvProgress.empty());
    EXPECT_EQ(SaveData::globalElementsForRvOpened.size(), 20u);
    EXPECT_EQ(SaveData::globalMoneyCount, 500);
    // And they are written back with those lengths.
    SaveSystem::Save();
    EXPECT_EQ(readRaw(savePath()), hexFixture("dotnet_lengths.hex"));
}

TEST_F(SaveSystemTest, AFailedSaveLeavesThePreviousSave) {
    SaveSystem::Save();
    const std::string previous = readRaw(savePath());
    setUnusualState();
    for (silk::WriteStep step : {silk::WriteStep::Create, silk::WriteStep::Write, silk::WriteStep::Sync,
                                 silk::WriteStep::Rename}) {
        silk::log::Capture log;
        silk::failNextWriteAt(step);
        SaveSystem::Save();
        EXPECT_TRUE(log.contains(silk::log::Level::Error, savePath()));
        EXPECT_EQ(readRaw(savePath()), previous);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ + "/data"), fs::directory_iterator()), 1);
}

TEST_F(SaveSystemTest, LoadReadsTheFileOncePerRunAndReloadReadsItAgain) {
    SaveData::globalMoneyCount = 10;
    SaveSystem::Save();
    newRun();
    SaveSystem::Load();
    ASSERT_EQ(SaveData::globalMoneyCount, 10);
    SaveData::globalMoneyCount = 25;  // earned since
    SaveSystem::Load();               // a second way into the game asks again
    EXPECT_EQ(SaveData::globalMoneyCount, 25);
    SaveSystem::Reload();
    EXPECT_EQ(SaveData::globalMoneyCount, 10);

    // After a failed save the file is older than the state, and a reread would lose the difference.
    SaveData::globalMoneyCount = 40;
    silk::failNextWriteAt(silk::WriteStep::Rename);
    SaveSystem::Save();
    SaveSystem::Reload();
    EXPECT_EQ(SaveData::globalMoneyCount, 40);
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path, const std::string& valid)> make;
    const char* reason;
};

TEST_F(SaveSystemTest, EveryDamagedSaveIsRefusedAndKeptWithoutReplacingAnEarlierCopy) {
    const std::vector<Damage> damages = {
        {"truncated", [](const std::string& p, const std::string& v) { writeRaw(p, v.substr(0, v.size() - 9)); },
         "truncated"},
        {"bit flipped in the class name",
         [](const std::string& p, std::string v) {
             v[v.find("SaveData")] ^= 0x20;
             writeRaw(p, v);
         },
         "class name"},
        {"bit flipped in a Boolean",
         [](const std::string& p, std::string v) {
             v[v.size() - 2] ^= 0x40;
             writeRaw(p, v);
         },
         "Boolean element 5"},
        {"oversized",
         [](const std::string& p, const std::string& v) { writeRaw(p, v + std::string(nrbf::kMaxSaveBytes, 'A')); },
         "more than the 1048576 allowed"},
        {"empty", [](const std::string& p, const std::string&) { writeRaw(p, ""); }, "truncated"},
    };
    // Each run finds the save damaged anew; the first copy is the one most likely to hold the
    // player's real progress, so no later copy may take its place.
    std::vector<std::string> kept;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        newRun();
        SaveSystem::Save();
        const std::string valid = readRaw(savePath());
        d.make(savePath(), valid);
        kept.push_back(readRaw(savePath()));
        const int number = static_cast<int>(kept.size());

        newRun();
        setUnusualState();
        const SaveData inMemory = stateNow();
        silk::log::Capture log;
        SaveSystem::Load();
        expectSameRecord(stateNow(), inMemory);
        EXPECT_TRUE(log.contains(silk::log::Level::Error, d.reason));
        EXPECT_TRUE(log.contains(silk::log::Level::Error, "kept as " + keptPath(number)));
        for (int n = 1; n <= number; ++n) EXPECT_EQ(readRaw(keptPath(n)), kept[n - 1]) << keptPath(n);

        // The next save writes the state held in memory beside the copies.
        SaveSystem::Save();
        nrbf::ReadResult fresh = nrbf::readSaveData(readRaw(savePath()));
        ASSERT_TRUE(fresh.ok()) << fresh.error;
        expectSameRecord(*fresh.record, inMemory);
    }
    EXPECT_EQ(SaveSystem::UnreadablePath(), keptPath(1));
}

// A save that could not be read was never seen to be damaged: it may be the player's whole progress,
// behind a passing fault. It stays as it is, and nothing of this run is written over it.
struct Unreadable {
    const char* name;
    std::function<void(const std::string& path)> make;  // turns a valid save at path into the case
    const char* reason;
    bool readableNextRun;  // the fault passes: the next start loads the save
};

TEST_F(SaveSystemTest, ASaveThatCannotBeReadIsLeftAsItIsAndNeverSavedOver) {
    const std::vector<Unreadable> cases = {
        {"open refused", [](const std::string& p) { silk::failNextReadAt(silk::ReadStep::Open, p); },
         "Permission denied", true},
        {"I/O error while reading", [](const std::string& p) { silk::failNextReadAt(silk::ReadStep::Read, p); },
         "Input/output error", true},
        {"a folder in its place",
         [](const std::string& p) {
             fs::rename(p, p + ".real");
             fs::create_directory(p);
             fs::rename(p + ".real", p + "/inside");
         },
         "it is a folder", false},
        {"a FIFO in its place",
         [](const std::string& p) {
             fs::remove(p);
             ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
         },
         "it is not a regular file", false},
    };
    for (const Unreadable& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(savePath());
        newRun();
        SaveData::globalMoneyCount = 8800;  // the player's progress
        SaveData::globalLevelNumber = 31;
        SaveSystem::Save();
        const std::string players = readRaw(savePath());
        c.make(savePath());
        const fs::file_type type = fs::symlink_status(savePath()).type();

        newRun();
        setUnusualState();
        const SaveData inMemory = stateNow();
        silk::log::Capture log;
        alarm(20);  // a FIFO must never block the read: fail loudly rather than hang
        SaveSystem::Load();
        SaveSystem::Load();
        SaveSystem::Save();
        SaveSystem::Save();
        alarm(0);
        expectSameRecord(stateNow(), inMemory);
        EXPECT_TRUE(log.contains(silk::log::Level::Error, c.reason));
        EXPECT_EQ(log.count("not saving"), 1) << "refused saves are logged once";
        EXPECT_TRUE(SaveSystem::SavesRefused());
        EXPECT_EQ(fs::symlink_status(savePath()).type(), type);
        EXPECT_FALSE(fs::exists(SaveSystem::UnreadablePath()));
        if (type == fs::file_type::regular) {
            EXPECT_EQ(readRaw(savePath()), players);
        } else if (type == fs::file_type::directory) {
            EXPECT_EQ(readRaw(savePath() + "/inside"), players);
        }

        if (c.readableNextRun) {
            newRun();
            SaveSystem::Load();
            EXPECT_EQ(SaveData::globalMoneyCount, 8800);
            EXPECT_EQ(SaveData::globalLevelNumber, 31);
            EXPECT_FALSE(SaveSystem::SavesRefused());
        }
    }
}

TEST_F(SaveSystemTest, ASceneNameThatIsNotUtf8IsSavedSoThatItReadsBack) {
    SaveSystem::Load();
    // A stray byte, a sequence cut short and an encoded surrogate, around valid text.
    SaveData::globalLastSceneName = "Level\xFF_\xE4\xB8 第二关 \xED\xA0\x80";
    SaveSystem::Save();
    const std::string replaced = "Level\xEF\xBF\xBD_\xEF\xBF\xBD\xEF\xBF\xBD 第二关 "
                                 "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD";
    newRun();
    silk::log::Capture log;
    SaveSystem::Load();
    EXPECT_FALSE(log.contains(silk::log::Level::Error, ""));
    EXPECT_EQ(SaveData::globalLastSceneName, replaced);
    EXPECT_FALSE(fs::exists(SaveSystem::UnreadablePath()));
}

TEST_F(SaveSystemTest, AnUnusableDataFolderIsLoggedAndChangesNothing) {
    writeRaw(folder_ + "/not-a-folder", "x");
    silk::setDataFolder(folder_ + "/not-a-folder/data");
    setUnusualState();
    const SaveData inMemory = stateNow();
    silk::log::Capture log;
    SaveSystem::Load();
    SaveSystem::Save();
    expectSameRecord(stateNow(), inMemory);
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "cannot write " + folder_ + "/not-a-folder/data/saves.kek"));
}

}  // namespace
