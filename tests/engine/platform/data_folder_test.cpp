// Where the persistent data folder is, that it is made when first needed, and that one game at a time
// holds it.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
        silk::releaseDataFolder();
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

TEST_F(DataFolderTest, TheFirstClaimInARunRemovesTheTemporariesOfAKilledRun) {
    fs::create_directories(root_ + "/data");
    for (const char* name : {"saves.kek.tmp.00000000deadbeef", "saves.kek.tmp.77.0", "saves.kek"})
        std::ofstream(root_ + "/data/" + name) << "x";
    silk::setDataFolder(root_ + "/data");
    silk::log::setEcho(false);
    silk::log::Capture log;
    // Using the folder is not claiming it: whoever holds it may be writing those.
    EXPECT_EQ(silk::dataFolder(), root_ + "/data");
    EXPECT_TRUE(fs::exists(root_ + "/data/saves.kek.tmp.77.0"));

    EXPECT_EQ(silk::claimDataFolder(), silk::FolderClaim::Ours);
    EXPECT_EQ(log.count("left by an earlier run"), 2);
    EXPECT_FALSE(fs::exists(root_ + "/data/saves.kek.tmp.00000000deadbeef"));
    EXPECT_FALSE(fs::exists(root_ + "/data/saves.kek.tmp.77.0"));
    EXPECT_TRUE(fs::exists(root_ + "/data/saves.kek"));

    // Only the first time: from then on the temporaries there are this run's own.
    std::ofstream(root_ + "/data/saves.kek.tmp.0000000000000001") << "x";
    EXPECT_EQ(silk::claimDataFolder(), silk::FolderClaim::Ours);
    EXPECT_TRUE(fs::exists(root_ + "/data/saves.kek.tmp.0000000000000001"));
    silk::log::setEcho(true);
}

// Another process that claims the folder and holds it until it is killed.
class OtherGame {
public:
    explicit OtherGame(const std::string& folder) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(hold_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(hold_[1]);
            silk::releaseDataFolder();  // a new program: it holds nothing of this test's process
            silk::setDataFolder(folder);
            const char claimed = silk::claimDataFolder() == silk::FolderClaim::Ours ? 'y' : 'n';
            if (write(ready[1], &claimed, 1) != 1) _exit(2);
            char never;
            (void)!read(hold_[0], &never, 1);  // until the end of the pipe goes, with the parent
            _exit(0);
        }
        close(ready[1]);
        close(hold_[0]);
        char claimed = 0;
        claimed_ = pid_ > 0 && read(ready[0], &claimed, 1) == 1 && claimed == 'y';
        close(ready[0]);
    }
    ~OtherGame() { kill(); }
    bool claimed() const { return claimed_; }
    // As a phone ends an app, or crashtrial a game: no chance to clean up.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        close(hold_[1]);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int hold_[2] = {-1, -1};
    bool claimed_ = false;
};

TEST_F(DataFolderTest, OneGameAtATimeAndTheLockDiesWithItsProcess) {
    const std::string data = root_ + "/data";
    fs::create_directories(data);
    silk::log::setEcho(false);
    OtherGame other(data);
    ASSERT_TRUE(other.claimed());
    // The other game's save under way.
    std::ofstream(data + "/saves.kek.tmp.00000000deadbeef") << "x";
    silk::setDataFolder(data);
    EXPECT_EQ(silk::claimDataFolder(), silk::FolderClaim::InUse);
    EXPECT_TRUE(fs::exists(data + "/saves.kek.tmp.00000000deadbeef")) << "a live game's temporary is never removed";

    // Killed, it leaves the lock file and its temporary; neither stops the next game.
    other.kill();
    EXPECT_TRUE(fs::exists(data + "/" + silk::kLockFile));
    EXPECT_EQ(silk::claimDataFolder(), silk::FolderClaim::Ours);
    EXPECT_FALSE(fs::exists(data + "/saves.kek.tmp.00000000deadbeef"));

    // Held here now: a third game is the one turned away, until this one lets go.
    OtherGame third(data);
    EXPECT_FALSE(third.claimed());
    silk::releaseDataFolder();
    OtherGame fourth(data);
    EXPECT_TRUE(fourth.claimed());
    silk::log::setEcho(true);
}

TEST_F(DataFolderTest, ALockFileThatCannotBeHadIsSaidAndNeverBlocks) {
    // A FIFO in the lock file's place would hang an ordinary open; the watchdog fails the test instead.
    alarm(20);
    for (const char* kind : {"fifo", "folder"}) {
        SCOPED_TRACE(kind);
        const std::string data = root_ + "/" + kind, lock = data + "/" + silk::kLockFile;
        fs::create_directories(data);
        if (std::string(kind) == "fifo") ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
        else fs::create_directory(lock);
        std::ofstream(data + "/saves.kek.tmp.00000000deadbeef") << "x";
        silk::setDataFolder(data);
        silk::log::setEcho(false);
        silk::log::Capture log;
        EXPECT_EQ(silk::claimDataFolder(), silk::FolderClaim::Unlocked);
        EXPECT_TRUE(log.contains(silk::log::Level::Error, "cannot lock the data folder " + data + " (cannot open " + lock));
        EXPECT_TRUE(fs::exists(data + "/saves.kek.tmp.00000000deadbeef")) << "nobody can tell whose it is";
        silk::log::setEcho(true);
    }
    alarm(0);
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
