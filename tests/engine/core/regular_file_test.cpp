// The one way a data-folder file is opened (never blocking, never anything but a regular file), the
// files that lines are appended to run after run and the bound they are kept to, and the log's file
// through both.

#include "engine/core/regular_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        silk::log::setEcho(false);
        char pattern[] = "/tmp/silk-regular-file-XXXXXX";
        root_ = mkdtemp(pattern);
        fs::create_directory(path("dir"));
        ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
        put("file", "12345");
        // A FIFO blocks an ordinary open until its other end comes, for good in a test; the watchdog
        // fails the test instead.
        alarm(20);
    }
    void TearDown() override {
        alarm(0);
        silk::log::setFile("");
        fs::remove_all(root_);
        silk::log::setEcho(true);
    }
    std::string path(const std::string& name) const { return root_ + "/" + name; }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    std::string root_;
};

TEST_F(RegularFileTest, OnlyRegularFilesOpenAndNothingBlocks) {
    struct Case {
        std::string path;
        int flags;
        int fd;  // 1: opened, -1: refused
        int error;
        const char* reason;
    };
    const int append = O_WRONLY | O_APPEND | O_CREAT;
    const Case cases[] = {
        {path("file"), O_RDONLY, 1, 0, ""},
        {path("file"), append, 1, 0, ""},
        {path("new"), append, 1, 0, ""},
        {path("none"), O_RDONLY, -1, ENOENT, "No such file or directory"},
        {path("file/inside"), append, -1, ENOTDIR, "Not a directory"},
        {path("dir"), O_RDONLY, -1, 0, "it is a folder"},
        {path("dir"), append, -1, EISDIR, "it is a folder"},
        // Read, the open comes back at once and the type refuses it; written, the system refuses a
        // FIFO that nobody reads.
        {path("fifo"), O_RDONLY, -1, 0, "it is not a regular file"},
        {path("fifo"), append, -1, ENXIO, "it is not a regular file"},
        {path("fifo"), O_RDWR | O_CREAT, -1, 0, "it is not a regular file"},
        {"/dev/null", append, -1, 0, "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " with flags " + std::to_string(c.flags));
        silk::OpenedFile f = silk::openRegularFile(c.path, c.flags);
        EXPECT_EQ(f.fd >= 0 ? 1 : -1, c.fd);
        EXPECT_EQ(f.error, c.error);
        EXPECT_EQ(f.reason, c.reason);
        if (f.fd >= 0) {
            EXPECT_EQ(f.size, c.path == path("file") ? 5u : 0u);
            EXPECT_NE(fcntl(f.fd, F_GETFD) & FD_CLOEXEC, 0) << "a program the game starts must not inherit it";
            close(f.fd);
        }
    }
}

TEST_F(RegularFileTest, AnAppendedFileIsKeptToItsBoundInWholeLines) {
    std::string error;
    std::unique_ptr<silk::AppendFile> file = silk::AppendFile::open(path("log"), 20, &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->path(), path("log"));
    // Each step: the line added, then what the file and the older one hold.
    struct Step {
        const char* line;
        const char* now;
        const char* older;  // nullptr: none yet
    };
    const Step steps[] = {
        {"aaaaaaa\n", "aaaaaaa\n", nullptr},
        {"bbbbbbb\n", "aaaaaaa\nbbbbbbb\n", nullptr},
        {"ccc\n", "aaaaaaa\nbbbbbbb\nccc\n", nullptr},  // exactly 20
        {"d\n", "d\n", "aaaaaaa\nbbbbbbb\nccc\n"},
        {"eeeeeeeeeeeeeeeeeeeeeeeeeeeeee\n", "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee\n", "d\n"},  // longer than the bound
        {"f\n", "f\n", "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee\n"},                             // the older replaced
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.line);
        EXPECT_EQ(file->append(s.line), "");
        EXPECT_EQ(get("log"), s.now);
        EXPECT_EQ(fs::exists(path("log.1")), s.older != nullptr);
        if (s.older) {
            EXPECT_EQ(get("log.1"), s.older);
        }
    }
}

TEST_F(RegularFileTest, AFileFromBeforeTheBoundGoesAsideAtTheFirstLine) {
    put("log", std::string(100, 'x') + "\n");
    put("log.1", "the oldest\n");
    std::string error;
    std::unique_ptr<silk::AppendFile> file = silk::AppendFile::open(path("log"), 20, &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->append("new\n"), "");
    EXPECT_EQ(get("log"), "new\n");
    EXPECT_EQ(get("log.1"), std::string(100, 'x') + "\n");

    // Another run, under the bound: it appends.
    file = silk::AppendFile::open(path("log"), 20, &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->append("again\n"), "");
    EXPECT_EQ(get("log"), "new\nagain\n");
}

TEST_F(RegularFileTest, FailuresNameTheFile) {
    std::string error;
    EXPECT_FALSE(silk::AppendFile::open(path("fifo"), 20, &error));
    EXPECT_EQ(error, "cannot open " + path("fifo") + ": it is not a regular file");
    EXPECT_FALSE(silk::AppendFile::open(path("dir"), 20, &error));
    EXPECT_EQ(error, "cannot open " + path("dir") + ": it is a folder");

    // The older file's place taken by a folder: the turn cannot be made, and says so.
    fs::create_directories(path("log.1/inside"));
    std::unique_ptr<silk::AppendFile> file = silk::AppendFile::open(path("log"), 4, &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->append("abc\n"), "");
    EXPECT_NE(file->append("def\n").find("cannot move " + path("log") + " aside to " + path("log.1")), std::string::npos);
    EXPECT_EQ(get("log"), "abc\n");
}

TEST_F(RegularFileTest, TheLogSaysWhenItsFileCannotBeHadAndGoesOnToTheConsole) {
    for (const std::string& name : {std::string("fifo"), std::string("dir"), std::string("file/inside")}) {
        SCOPED_TRACE(name);
        silk::log::Capture log;
        silk::log::setFile(path(name));
        EXPECT_TRUE(log.contains(silk::log::Level::Error, "log: cannot open " + path(name) + ": "));
        EXPECT_TRUE(log.contains(silk::log::Level::Error, "; the log goes to the console only"));
        silk::log::info("still logging");
        EXPECT_TRUE(log.contains("still logging"));
    }
    EXPECT_EQ(get("file"), "12345");
}

TEST_F(RegularFileTest, TheLogFileIsKeptToItsBoundAndSaysWhenATurnFails) {
    silk::log::Capture log;
    silk::log::setFile(path("game.log"), 30);
    silk::log::info("first line of the run");  // 22 bytes with its newline
    silk::log::warning("second");              // 16
    EXPECT_EQ(get("game.log"), "warning: second\n");
    EXPECT_EQ(get("game.log.1"), "first line of the run\n");

    fs::remove(path("game.log.1"));
    fs::create_directories(path("game.log.1/inside"));
    silk::log::error("third line, past the bound");
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "log: cannot move " + path("game.log") + " aside"));
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "third line, past the bound")) << "the line itself is not lost";
    silk::log::info("after");
    EXPECT_EQ(get("game.log"), "warning: second\n") << "the file is let go";
}

}  // namespace
