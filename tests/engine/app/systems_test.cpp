// The engine's systems come from one list, in the order each phase of the frame runs them; the app's
// world is made with it, and a system installed twice or before the list is reported.
#include "engine/app/systems.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/platform_services.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace silk {
namespace {

std::vector<std::string> names(const World& world) {
    std::vector<std::string> out;
    for (const WorldSystem* s : world.systems()) out.push_back(systemName(*s));
    return out;
}

const std::vector<std::string> kEngine = {"PhysicsSystem", "Input", "ui::UiSystem", "Tweens", "Animators", "AudioSystem",
                                          "RenderSystem"};
const std::vector<std::string> kWithPlatform = {"PlatformServices", "PhysicsSystem", "Input",     "ui::UiSystem", "DesktopOverlay",
                                                "Tweens",           "Animators",     "AudioSystem", "RenderSystem"};

class SystemsTest : public ::testing::Test {
protected:
    void SetUp() override { log::setEcho(false); }
    void TearDown() override { log::setEcho(true); }
    log::Capture log_;
};

TEST_F(SystemsTest, TheListGivesEveryPhaseItsOrder) {
    {
        World world;
        installSystems(world);
        EXPECT_EQ(names(world), kEngine);
    }
    {
        World world;
        PlatformServices platform(world, "", false);
        installSystems(world, &platform);
        EXPECT_EQ(names(world), kWithPlatform);
        world.frame(0.02f);
    }
    EXPECT_FALSE(log_.contains(log::Level::Error, "")) << "a clean install reports nothing";
}

TEST_F(SystemsTest, TheAppsWorldIsMadeFromTheList) {
    // Its own folder: an app holds its data folder, one at a time, and another build's suite may run now.
    const std::filesystem::path data =
        std::filesystem::path(::testing::TempDir()) / ("systems_test_app_" + std::to_string(::getpid()));
    AppOptions options;
    options.dataDir = data.string();
    {
        App app(options, {});
        EXPECT_EQ(names(app.world()), kWithPlatform);
    }
    std::filesystem::remove_all(data);
}

TEST_F(SystemsTest, ASystemTwiceOrBeforeTheListIsAnError) {
    {
        World world;
        installSystems(world);
        Tweens::of(world);  // finds the list's own: fine
        EXPECT_FALSE(log_.contains(log::Level::Error, "Tweens"));
        world.own(std::make_unique<Tweens>(world));
        EXPECT_TRUE(log_.contains(log::Level::Error, "a second Tweens was added to the same world"));
    }
    log_.clear();
    {
        World world;
        Tweens::of(world);  // a tween started before the world got its systems
        installSystems(world);
        EXPECT_TRUE(log_.contains(log::Level::Error, "installSystems: this world already has systems (Tweens)"));
        EXPECT_TRUE(log_.contains(log::Level::Error, "a second Tweens"));
    }
}

}  // namespace
}  // namespace silk
