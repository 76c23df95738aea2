// Where the persistent data folder is, and that it is made when first needed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied because setenv may invalidate the pointer getenv returned. A null
    // value unsets the variable. name_ is kept as a bare pointer, so the name must outlive the
    // object, as a literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that was set but empty comes back as empty; only one that was not set at all is
    // unset.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/silk-folder-test-XXXXXX";
        root_ = mkdtemp(pattern);
    }
    void TearDown() override {
        // The override is process-wide and would reach the next test; an empty string clears it.
        silk::setDataFolder("");
        fs::remove_all(root_);
    }
    std::string root_;
};

TEST_F(DataFolderTest, DefaultFollowsXdgThenHome) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", (root_ + "/xdg/").c_str());
        EXPECT_EQ(silk::defaultDataFolder(), root_ + "/xdg/silkstrike");
    }
    ScopedEnv home("HOME", root_.c_str());
    // XDG asks for absolute paths and has relative ones ignored, so unset, empty and relative all
    // fall back to HOME. The cast gives the list one element type, which a bare nullptr would not.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        ScopedEnv xdg("XDG_DATA_HOME", ignored);
        EXPECT_EQ(silk::defaultDataFolder(), root_ + "/.local/share/silkstrike") << (ignored ? ignored : "(unset)");
    }
}

TEST_F(DataFolderTest, OverrideIsCreatedOnDemandWithItsParents) {
    // This only stores the path, without its trailing slash; the directories appear when
    // dataFolder() is first called.
    silk::setDataFolder(root_ + "/a/b/data/");
    EXPECT_FALSE(fs::exists(root_ + "/a"));
    EXPECT_EQ(silk::dataFolder(), root_ + "/a/b/data");
    EXPECT_TRUE(fs::is_directory(root_ + "/a/b/data"));
    EXPECT_EQ(silk::dataPath("saves.kek"), root_ + "/a/b/data/saves.kek");

    silk::setDataFolder("");
    ScopedEnv xdg("XDG_DATA_HOME", root_.c_str());
    EXPECT_EQ(silk::dataFolder(), root_ + "/silkstrike");
    EXPECT_TRUE(fs::is_directory(root_ + "/silkstrike"));
}

TEST_F(DataFolderTest, FirstUseInARunRemovesTheTemporariesOfAKilledRun) {
    fs::create_directories(root_ + "/data");
    // Two forms of temporary name, and the real file, which must survive the clean-up.
    for (const char* name : {"saves.kek.tmp.00000000deadbeef", "saves.kek.tmp.77.0", "saves.kek"})
        std::ofstream(root_ + "/data/" + name) << "x";
    silk::setDataFolder(root_ + "/data");
    silk::log::setEcho(false);
    silk::log::Capture log;
    EXPECT_EQ(silk::dataFolder(), root_ + "/data");
    EXPECT_EQ(log.count("left by an earlier run"), 2);
    EXPECT_FALSE(fs::exists(root_ + "/data/saves.kek.tmp.00000000deadbeef"));
    EXPECT_FALSE(fs::exists(root_ + "/data/saves.kek.tmp.77.0"));
    EXPECT_TRUE(fs::exists(root_ + "/data/saves.kek"));

    // Only the first time: from then on the temporaries there are this run's own.
    std::ofstream(root_ + "/data/saves.kek.tmp.0000000000000001") << "x";
    // The folder was not set again, so this is not a first use and nothing is swept.
    silk::dataPath("saves.kek");
    EXPECT_TRUE(fs::exists(root_ + "/data/saves.kek.tmp.0000000000000001"));
    silk::log::setEcho(true);
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeIsAnErrorNotACrash) {
    // A plain file where a parent directory is needed makes creation fail even for root, whom
    // permission bits would not stop. The path is still returned.
    std::ofstream(root_ + "/file") << "x";
    silk::setDataFolder(root_ + "/file/data");
    silk::log::setEcho(false);
    silk::log::Capture log;
    EXPECT_EQ(silk::dataFolder(), root_ + "/file/data");
    silk::log::setEcho(true);
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "data folder " + root_ + "/file/data cannot be created"));
}

}  // namespace
