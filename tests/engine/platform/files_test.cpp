// Whole-file reads with a size cap, atomic replacement, and keeping a damaged file aside.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a new directory of its own, which is why listing() can be compared with an
// exact set of names: a leftover temporary or a lost copy shows up as a difference.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        silk::log::setEcho(false);
        char pattern[] = "/tmp/silk-files-test-XXXXXX";
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array and not a string literal; root_ takes a copy before the array goes out of scope.
        root_ = mkdtemp(pattern);
    }
    void TearDown() override {
        fs::remove_all(root_);
        silk::log::setEcho(true);
    }
    std::string path(const std::string& name) const { return root_ + "/" + name; }
    void put(const std::string& name, const std::string& bytes) const {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file, so the next line of a test can read it. An existing file is truncated first.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    // Reads through the function under test with a cap of 1 MiB and drops the status, so a test
    // that cares why a read failed calls readFile itself.
    std::string get(const std::string& name) const { return silk::readFile(path(name), 1 << 20).bytes; }
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        // The order of directory iteration is unspecified, hence the sort. Only the top level is
        // listed, folders included, by bare name.
        for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string root_;
};

TEST_F(FilesTest, ReadsWholeFilesUpToTheCap) {
    // The explicit length keeps the NUL inside the string: 6 letters, the NUL, the 0xFF byte and 5
    // more characters make 13. Without it the constructor would stop after "binary".
    const std::string bytes("binary\0\xFF data", 13);
    put("a", bytes);
    // The cap is inclusive: 13 bytes pass with a cap of 13 and are refused with 12.
    silk::FileRead exact = silk::readFile(path("a"), bytes.size());
    ASSERT_TRUE(exact.ok()) << exact.error;
    EXPECT_EQ(exact.bytes, bytes);

    silk::log::Capture log;
    silk::FileRead over = silk::readFile(path("a"), bytes.size() - 1);
    EXPECT_EQ(over.status, silk::ReadStatus::TooLarge);
    // A file over the cap gives no partial content, so a caller can't mistake a cut-off file for a
    // whole one.
    EXPECT_TRUE(over.bytes.empty());
    EXPECT_TRUE(log.contains(silk::log::Level::Error, path("a") + " is 13 bytes, more than the 12 allowed"));

    put("empty", "");
    // Zero bytes fit a cap of zero, and an empty file counts as read, not as missing.
    EXPECT_TRUE(silk::readFile(path("empty"), 0).ok());
}

TEST_F(FilesTest, MissingIsQuietOtherFailuresAreLogged) {
    silk::log::Capture log;
    EXPECT_EQ(silk::readFile(path("none"), 100).status, silk::ReadStatus::Missing);
    put("file", "x");
    // Here a parent of the path is a regular file, for which the system reports "not a directory"
    // instead of "no such file". Both mean that nothing is there, so both are Missing.
    EXPECT_EQ(silk::readFile(path("file/inside"), 100).status, silk::ReadStatus::Missing);
    // Checked after both reads, and before the folder case adds its own entry.
    EXPECT_TRUE(log.entries().empty());

    fs::create_directory(path("dir"));
    silk::FileRead dir = silk::readFile(path("dir"), 100);
    EXPECT_EQ(dir.status, silk::ReadStatus::Failed);
    EXPECT_EQ(dir.error, "cannot read " + path("dir") + ": it is a folder");
    EXPECT_TRUE(log.contains(silk::log::Level::Error, dir.error));
}

TEST_F(FilesTest, AnythingButARegularFileIsRefusedUnreadAndWithoutBlocking) {
    fs::create_directory(path("dir"));
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* reason;
    };
    // A FIFO with no writer blocks an ordinary open for good; the watchdog fails the test instead.
    alarm(20);
    // A folder has its own wording; the FIFO and the device share the general one. /dev/zero never
    // reaches an end, so a plain read-to-the-end loop would not stop on it by itself.
    for (const Case& c : {Case{path("dir"), "it is a folder"}, Case{path("fifo"), "it is not a regular file"},
                          Case{"/dev/zero", "it is not a regular file"}}) {
        SCOPED_TRACE(c.path);
        silk::log::Capture log;
        silk::FileRead read = silk::readFile(c.path, 100);
        EXPECT_EQ(read.status, silk::ReadStatus::Failed);
        EXPECT_EQ(read.error, "cannot read " + c.path + ": " + c.reason);
        EXPECT_TRUE(log.contains(silk::log::Level::Error, read.error));
    }
    // Cancels the watchdog; left pending, its signal would kill the test program in the middle of
    // some later test.
    alarm(0);
}

TEST_F(FilesTest, ReadSeamFailsOneReadOfOnePath) {
    put("save", "progress");
    put("other", "x");
    silk::log::setEcho(false);
    // The seam is armed for one step and one path. The read of "other" neither fails nor uses it
    // up, so the next read of "save" still meets it.
    silk::failNextReadAt(silk::ReadStep::Open, path("save"));
    EXPECT_TRUE(silk::readFile(path("other"), 100).ok()) << "another path is not touched";
    silk::FileRead refused = silk::readFile(path("save"), 100);
    EXPECT_EQ(refused.status, silk::ReadStatus::Failed);
    EXPECT_EQ(refused.error, "cannot open " + path("save") + ": Permission denied");
    EXPECT_TRUE(silk::readFile(path("save"), 100).ok()) << "it fires once";

    // The other step fails after the open, which shows in the wording: "cannot read" where the
    // step above gave "cannot open".
    silk::failNextReadAt(silk::ReadStep::Read, path("save"));
    EXPECT_EQ(silk::readFile(path("save"), 100).error, "cannot read " + path("save") + ": Input/output error");
    EXPECT_EQ(get("save"), "progress");
}

TEST_F(FilesTest, AtomicWriteCreatesAndReplacesLeavingNothingElse) {
    ASSERT_TRUE(silk::writeFileAtomic(path("save"), "first"));
    EXPECT_EQ(get("save"), "first");
    ASSERT_TRUE(silk::writeFileAtomic(path("save"), "second, longer"));
    EXPECT_EQ(get("save"), "second, longer");
    // Going from 14 bytes to none shows that the new content replaces the old and no tail of it
    // stays behind.
    ASSERT_TRUE(silk::writeFileAtomic(path("save"), ""));
    EXPECT_EQ(get("save"), "");
    EXPECT_EQ(listing(), std::vector<std::string>{"save"});
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldFileAndNoTemporary) {
    put("save", "old");
    // "old" is put in place once, before the loop, so each round also depends on the round before
    // having left the file untouched.
    for (silk::WriteStep step : {silk::WriteStep::Create, silk::WriteStep::Write, silk::WriteStep::Sync,
                                 silk::WriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        silk::log::Capture log;
        silk::failNextWriteAt(step);
        silk::FileResult result = silk::writeFileAtomic(path("save"), "new");
        EXPECT_FALSE(result.ok());
        // rfind with position 0 can match only at the start, so this is a prefix test: 0 on a
        // match, npos otherwise. The reason after the colon differs from step to step.
        EXPECT_EQ(result.error.rfind("cannot write " + path("save") + ": ", 0), 0u) << result.error;
        EXPECT_TRUE(log.contains(silk::log::Level::Error, result.error));
        EXPECT_EQ(get("save"), "old");
        // Steps after Create fail when a temporary may already exist, so the write has to remove
        // it on its way out.
        EXPECT_EQ(listing(), std::vector<std::string>{"save"});
    }
    // The seam fires once: the next write goes through.
    EXPECT_TRUE(silk::writeFileAtomic(path("save"), "new"));
    EXPECT_EQ(get("save"), "new");
}

// A run killed mid-write leaves its temporary; a later run may well get the same process id (usual in
// containers and on phones), and must still write.
TEST_F(FilesTest, TemporariesLeftByAnEarlierRunWithOurProcessIdDoNotBlockWrites) {
    const std::string pid = std::to_string(::getpid());
    // The names run from save.tmp.<pid>.0 to .511, the ones a counter starting from zero in each
    // run would try first.
    for (int n = 0; n < 512; ++n) put("save.tmp." + pid + "." + std::to_string(n), "half a save");
    for (int i = 0; i < 3; ++i) {
        silk::FileResult written = silk::writeFileAtomic(path("save"), "whole " + std::to_string(i));
        ASSERT_TRUE(written.ok()) << written.error;
    }
    EXPECT_EQ(get("save"), "whole 2");
    // 512 leftovers and "save" itself make 513; a write neither adds to the leftovers nor clears
    // them.
    EXPECT_EQ(listing().size(), 513u) << "the write leaves no temporary of its own";
}

TEST_F(FilesTest, StaleTemporariesAreOursOnlyAndOnlyRegularFilesGo) {
    struct Name {
        const char* name;
        bool ours;
    };
    // A temporary's name is a non-empty base, ".tmp." and then either exactly 16 hex digits of
    // either case or two decimal numbers joined by a dot. So 15 digits, a "g" among 16, a missing
    // second number and a name with nothing before ".tmp." are all turned down.
    const std::vector<Name> names = {
        {"saves.kek.tmp.0123456789abcdef", true},  {"settings.json.tmp.FEDCBA9876543210", true},
        {"saves.kek.tmp.4242.0", true},            {"saves.kek.tmp.1.17", true},
        {"saves.kek", false},                      {"saves.kek.unreadable", false},
        {"saves.kek.tmp.0123456789abcde", false},  {"saves.kek.tmp.0123456789abcdeg", false},
        {"saves.kek.tmp.4242", false},             {"saves.kek.tmp.4242.", false},
        {"saves.kek.tmp.12x.3", false},            {".tmp.0123456789abcdef", false},
        {"notes.tmp.txt", false},                  {"saves.kek.tmp", false},
    };
    for (const Name& n : names) {
        EXPECT_EQ(silk::isAtomicWriteTemporary(n.name), n.ours) << n.name;
        put(n.name, "x");
    }
    fs::create_directory(path("folder.tmp.0123456789abcdef"));
    // The link has a matching name and points to a regular file, so a check that followed links
    // would take it for one and remove it.
    fs::create_symlink(path("saves.kek"), path("link.tmp.0123456789abcdef"));

    silk::log::Capture log;
    // Four names in the table are marked as ours; the folder and the link match by name as well
    // but are not counted.
    EXPECT_EQ(silk::removeStaleTemporaries(root_), 4);
    EXPECT_EQ(log.count("left by an earlier run"), 4);
    for (const Name& n : names) EXPECT_EQ(fs::exists(path(n.name)), !n.ours) << n.name;
    EXPECT_TRUE(fs::is_directory(path("folder.tmp.0123456789abcdef")));
    EXPECT_TRUE(fs::is_symlink(path("link.tmp.0123456789abcdef")));
    EXPECT_EQ(silk::removeStaleTemporaries(root_ + "/none"), 0);
}

TEST_F(FilesTest, RealFailuresAreReportedToo) {
    silk::log::Capture log;
    // The parent folder is not created on the way; the system's own reason ends up in the error.
    EXPECT_NE(silk::writeFileAtomic(path("missing/save"), "x").error.find("No such file or directory"),
              std::string::npos);
    // A folder with something in it can't be renamed over, so this write gets as far as the last
    // step before it fails.
    fs::create_directories(path("occupied/child"));
    silk::FileResult overFolder = silk::writeFileAtomic(path("occupied"), "x");
    EXPECT_NE(overFolder.error.find("replacing it"), std::string::npos) << overFolder.error;
    EXPECT_TRUE(fs::is_directory(path("occupied/child")));
    // One listing covers both failures: no "missing" folder was made, and the temporary of the
    // second write is gone.
    EXPECT_EQ(listing(), std::vector<std::string>{"occupied"});
}

TEST_F(FilesTest, KeepAsideTakesTheFirstFreeNumberAndReplacesNothing) {
    std::string kept;
    for (const char* damage : {"first damage", "second damage", "third damage"}) {
        put("save", damage);
        // The limit of 3 counts the plain name too: the copies become save.bad, save.bad-2 and
        // save.bad-3, and there is no "-1".
        ASSERT_TRUE(silk::keepAside(path("save"), path("save.bad"), 3, &kept));
        EXPECT_FALSE(silk::fileExists(path("save")));
    }
    EXPECT_EQ(kept, path("save.bad-3"));
    EXPECT_EQ(get("save.bad"), "first damage");
    EXPECT_EQ(get("save.bad-2"), "second damage");
    EXPECT_EQ(get("save.bad-3"), "third damage");

    // With every name taken the file stays where it is, and so do the copies.
    put("save", "fourth damage");
    silk::log::Capture log;
    silk::FileResult full = silk::keepAside(path("save"), path("save.bad"), 3, &kept);
    EXPECT_FALSE(full.ok());
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "are all taken"));
    EXPECT_EQ(get("save"), "fourth damage");
    EXPECT_EQ(get("save.bad"), "first damage");
    EXPECT_EQ(listing(), (std::vector<std::string>{"save", "save.bad", "save.bad-2", "save.bad-3"}));
}

TEST_F(FilesTest, MoveAsideKeepsOnlyTheNewestCopy) {
    put("save", "first damage");
    ASSERT_TRUE(silk::moveAside(path("save"), path("save.bad")));
    EXPECT_FALSE(silk::fileExists(path("save")));
    put("save", "second damage");
    ASSERT_TRUE(silk::moveAside(path("save"), path("save.bad")));
    EXPECT_EQ(get("save.bad"), "second damage");
    EXPECT_EQ(listing(), std::vector<std::string>{"save.bad"});

    silk::log::Capture log;
    // The second move took "save" away, so there is no source now. The failure must leave the copy
    // made earlier as it is.
    silk::FileResult missing = silk::moveAside(path("save"), path("save.bad"));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "cannot move " + path("save") + " aside"));
    EXPECT_EQ(get("save.bad"), "second damage");
}

}  // namespace
