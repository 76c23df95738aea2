/*
 * Checks which addresses open() passes on to the system browser and what it logs when it refuses
 * one or the launcher fails. The fixture swaps the launcher for a lambda that records the address
 * and returns answer_, so no browser starts and open() reports that answer.
 */
#include "engine/platform/browser.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace silk::browser {
namespace {

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        setLauncher([this](const std::string& address) {
            opened_.push_back(address);
            return answer_;
        });
    }
    void TearDown() override {
        // The lambda captured this, so it must be gone before the fixture is.
        setLauncher(nullptr);
        log::setEcho(true);
    }

    std::vector<std::string> opened_;
    bool answer_ = true;
    log::Capture log_;
};

TEST_F(BrowserTest, WebAddressesReachTheLauncherUnchanged) {
    const std::string privacy = "https://example.com/privacy?lang=zh-CN&v=2";
    EXPECT_TRUE(open(privacy));
    EXPECT_TRUE(open("http://127.0.0.1:8080/terms"));
    EXPECT_EQ(opened_, (std::vector<std::string>{privacy, "http://127.0.0.1:8080/terms"}));
}

TEST_F(BrowserTest, AnythingElseNeverReachesTheLauncher) {
    // Looking at the http prefix alone would let the last three through: a space, shell characters
    // with a newline, and an empty host.
    for (const char* address : {"", "file:///etc/passwd", "javascript:alert(1)", "example.com",
                                "intent://scan/#Intent;end", "http://host/ ; rm -rf ~", "https://host/$(id)\n",
                                "http:///nohost"}) {
        // Otherwise the refusal of an earlier address would satisfy the check for this one.
        log_.clear();
        EXPECT_FALSE(open(address)) << address;
        EXPECT_TRUE(log_.contains(log::Level::Error, "browser: not opening")) << address;
    }
    EXPECT_TRUE(opened_.empty());
}

TEST_F(BrowserTest, ControlCharactersDoNotReachTheLog) {
    open("https://host/\x1b[2J\r\nfake line");
    ASSERT_FALSE(log_.entries().empty());
    EXPECT_EQ(log_.entries().back().text.find_first_of("\x1b\r\n"), std::string::npos);
}

TEST_F(BrowserTest, LauncherFailureIsReported) {
    answer_ = false;
    EXPECT_FALSE(open("https://example.com/"));
    EXPECT_TRUE(log_.contains(log::Level::Error, "could not open https://example.com/"));
}

}  // namespace
}  // namespace silk::browser
