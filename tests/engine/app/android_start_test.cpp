// The listing a phone build copies its assets by (engine/app/android_start.h), read on the desktop.
#include "engine/app/android_start.h"

#include <gtest/gtest.h>

namespace silk::android_start {
namespace {

TEST(AndroidAssetListing, ReadsPathsAndSizesAndSkipsEmptyLines) {
    std::vector<ListedFile> files;
    std::string error;
    // Tabs split a line into path, bytes and stamp. The zero size is accepted and the blank line
    // adds no entry, so two files come back.
    ASSERT_TRUE(parseListing("scenes/Lobby.json\t1200\t1700000000\n\nfonts/wqy-microhei.ttc\t0\t1\n", files, error))
        << error;
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, "scenes/Lobby.json");
    EXPECT_EQ(files[0].bytes, 1200);
    EXPECT_EQ(files[1].path, "fonts/wqy-microhei.ttc");
    EXPECT_EQ(files[1].bytes, 0);
}

TEST(AndroidAssetListing, RefusesLinesThatAreNoFileOrLeaveTheFolder) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"a.json\t12\n", "line 1: not path, bytes and stamp"},
        {"ok.json\t1\t1\n\t12\t1\n", "line 2: not path, bytes and stamp"},
        {"a.json\t-3\t1\n", "bad size \"-3\""},
        {"a.json\t12x\t1\n", "bad size \"12x\""},
        {"a.json\t\t1\n", "bad size \"\""},
        {"/etc/passwd\t1\t1\n", "leaves the assets folder"},
        {"scenes/../../x\t1\t1\n", "leaves the assets folder"},
        {"..\t1\t1\n", "leaves the assets folder"},
    };
    for (const Case& c : cases) {
        std::vector<ListedFile> files;
        std::string error;
        EXPECT_FALSE(parseListing(c.text, files, error)) << c.text;
        // Matching a fragment leaves the message free to say more around the reason.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
    }
    // A name that only starts with dots stays inside.
    std::vector<ListedFile> files;
    std::string error;
    // Searching the path for ".." as plain text would wrongly refuse both names; only a whole
    // component equal to ".." climbs out.
    EXPECT_TRUE(parseListing("scenes/..hidden/...json\t1\t1\n", files, error)) << error;
}

}  // namespace
}  // namespace silk::android_start
