#pragma once
// What the platform-service tests share: a world whose Android side is a recording bridge, captures of
// the log and of analytics records, scenes from inline JSON, and the simulated clock.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/app/platform_services.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/platform/analytics.h"
#include "engine/platform/android_bridge.h"

namespace platformtest {

constexpr float kFrame = 0.02f;

using TextScenes = silk::TextSceneSource;

class PlatformTest : public ::testing::Test {
protected:
    PlatformTest() : scopedAndroid_(bridge_) { silk::log::setEcho(false); }
    ~PlatformTest() override { silk::log::setEcho(true); }

    // Builds and attaches a scene from JSON; fails the test on a load error.
    silk::Scene& attach(const std::string& text, const std::string& name = "Test") {
        silk::LoadReport report;
        auto scene = silk::loadSceneText(text, name + ".json", name, report);
        EXPECT_TRUE(scene) << report.summary();
        if (!scene) return world_.createScene(name + "-failed");
        return world_.attachScene(std::move(scene));
    }
    void useScenes(std::map<std::string, std::string> texts) {
        world_.setSceneSource(std::make_unique<TextScenes>(std::move(texts)));
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) world_.frame(kFrame);
    }
    // Whole frames until `seconds` of game time have passed.
    void runFor(double seconds) {
        const double until = world_.clock().time + seconds - 1e-6;
        while (world_.clock().time < until) world_.frame(kFrame);
    }
    // The Android side answers, as the app delivers it at the start of a frame.
    bool answer(const std::string& object, const std::string& operation, const std::string& argument) {
        return silk::deliverAndroidMessage(world_, {object, operation, argument});
    }

    silk::RecordingBridge bridge_;
    silk::ScopedAndroid scopedAndroid_;
    silk::log::Capture log_;
    silk::analytics::Capture records_;
    silk::World world_;
};

}  // namespace platformtest
