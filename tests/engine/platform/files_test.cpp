// Whole-file reads with a size cap, atomic replacement, and keeping a damaged file aside.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        silk::log::setEcho(false);
        char pattern[] = "/tmp/silk-files-test-XXXXXX";
        root_ = mkdtemp(pattern);
    }
    void TearDown() override {
        fs::remove_all(root_);
        silk::log::setEcho(true);
    }
    std::string path(const std::string& name) const { return root_ + "/" + name; }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const { return silk::readFile(path(name), 1 << 20).bytes; }
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string root_;
};

TEST_F(FilesTest, ReadsWholeFilesUpToTheCap) {
    const std::string bytes("binary\0\xFF data", 13);
    put("a", bytes);
    silk::FileRead exact = silk::readFile(path("a"), bytes.size());
    ASSERT_TRUE(exact.ok()) << exact.error;
    EXPECT_EQ(exact.bytes, bytes);

    silk::log::Capture log;
    silk::FileRead over = silk::readFile(path("a"), bytes.size() - 1);
    EXPECT_EQ(over.status, silk::ReadStatus::TooLarge);
    EXPECT_TRUE(over.bytes.empty());
    EXPECT_TRUE(log.contains(silk::log::Level::Error, path("a") + " is 13 bytes, more than the 12 allowed"));

    put("empty", "");
    EXPECT_TRUE(silk::readFile(path("empty"), 0).ok());
}

TEST_F(FilesTest, MissingIsQuietOtherFailuresAreLogged) {
    silk::log::Capture log;
    EXPECT_EQ(silk::readFile(path("none"), 100).status, silk::ReadStatus::Missing);
    put("file", "x");
    EXPECT_EQ(silk::readFile(path("file/inside"), 100).status, silk::ReadStatus::Missing);
    EXPECT_TRUE(log.entries().empty());

    fs::create_directory(path("dir"));
    silk::FileRead dir = silk::readFile(path("dir"), 100);
    EXPECT_EQ(dir.status, silk::ReadStatus::Failed);
    EXPECT_EQ(dir.error, "cannot read " + path("dir") + ": it is a folder");
    EXPECT_TRUE(log.contains(silk::log::Level::Error, dir.error));
}

TEST_F(FilesTest, AtomicWriteCreatesAndReplacesLeavingNothingElse) {
    ASSERT_TRUE(silk::writeFileAtomic(path("save"), "first"));
    EXPECT_EQ(get("save"), "first");
    ASSERT_TRUE(silk::writeFileAtomic(path("save"), "second, longer"));
    EXPECT_EQ(get("save"), "second, longer");
    ASSERT_TRUE(silk::writeFileAtomic(path("save"), ""));
    EXPECT_EQ(get("save"), "");
    EXPECT_EQ(listing(), std::vector<std::string>{"save"});
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldFileAndNoTemporary) {
    put("save", "old");
    for (silk::WriteStep step : {silk::WriteStep::Create, silk::WriteStep::Write, silk::WriteStep::Sync,
                                 silk::WriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        silk::log::Capture log;
        silk::failNextWriteAt(step);
        silk::FileResult result = silk::writeFileAtomic(path("save"), "new");
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error.rfind("cannot write " + path("save") + ": ", 0), 0u) << result.error;
        EXPECT_TRUE(log.contains(silk::log::Level::Error, result.error));
        EXPECT_EQ(get("save"), "old");
        EXPECT_EQ(listing(), std::vector<std::string>{"save"});
    }
    // The seam fires once: the next write goes through.
    EXPECT_TRUE(silk::writeFileAtomic(path("save"), "new"));
    EXPECT_EQ(get("save"), "new");
}

TEST_F(FilesTest, RealFailuresAreReportedToo) {
    silk::log::Capture log;
    EXPECT_NE(silk::writeFileAtomic(path("missing/save"), "x").error.find("No such file or directory"),
              std::string::npos);
    fs::create_directories(path("occupied/child"));
    silk::FileResult overFolder = silk::writeFileAtomic(path("occupied"), "x");
    EXPECT_NE(overFolder.error.find("replacing it"), std::string::npos) << overFolder.error;
    EXPECT_TRUE(fs::is_directory(path("occupied/child")));
    EXPECT_EQ(listing(), std::vector<std::string>{"occupied"});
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
    silk::FileResult missing = silk::moveAside(path("save"), path("save.bad"));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "cannot move " + path("save") + " aside"));
    EXPECT_EQ(get("save.bad"), "second damage");
}

}  // namespace
