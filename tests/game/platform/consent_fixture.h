#pragma once
// The consent and real-name tests: the platform fixture with a data folder of the test's own, so the
// settings store ("agreement", "RealNameChecked") starts empty in every test.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/data_folder.h"
#include "engine/platform/settings.h"
#include "tests/game/platform/platform_fixture.h"

namespace platformtest {

class ConsentTest : public PlatformTest {
protected:
    ConsentTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = ::testing::TempDir() + "consent_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
                  info->name();
        std::filesystem::remove_all(folder_);
        silk::setDataFolder(folder_);
    }
    ~ConsentTest() override {
        silk::setDataFolder("");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    static silk::Settings& settings() { return silk::Settings::instance(); }

    std::string folder_;
};

}  // namespace platformtest
