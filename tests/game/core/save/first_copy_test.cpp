// The components that live for the whole run: the first copy stays across scene loads and is the one
// its static field names; the copy the next scene brings removes its own object, and nothing on that
// object starts up.

#include <functional>

#include "engine/core/log.h"
#include "game/core/save/save_manager.h"
#include "game/platform/server_switch.h"
#include "game/platform/vemro_ad_manager.h"
#include "game/platform/vemro_analysis.h"
#include "tests/game/core/core_fixture.h"

namespace {

using coretest::CoreTest;

// Beside the component under test on the same object: tells whether that object ever started.
class StartProbe : public silk::Component {
public:
    static inline int starts = 0;
    void onStart() override { ++starts; }
};
SILK_COMPONENT(StartProbe);

class FirstCopy : public CoreTest {};

TEST_F(FirstCopy, FirstStaysAndLaterCopiesRemoveThemselves) {
    struct Case {
        const char* type;
        // The live copy as the component's static state tells it (null: none).
        std::function<silk::Component*(silk::World&)> live;
    };
    const Case cases[] = {
        {"VemroAdManager", [](silk::World&) -> silk::Component* { return VemroAdManager::Instance.get(); }},
        {"VemroAnalysis", [](silk::World&) -> silk::Component* { return VemroAnalysis::Instance.get(); }},
        {"ServerSwitch", [](silk::World&) -> silk::Component* { return ServerSwitch::Instance.get(); }},
        {"SaveManager", [](silk::World& w) -> silk::Component* {
             return SaveManager::_isInitialized ? w.findObjectOfType<SaveManager>(true) : nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        restartProcess();
        StartProbe::starts = 0;
        silk::log::Capture log;
        const std::string scene = std::string(R"({"objects": [{"name": "Keeper", "components": [{"type": ")") +
                                  c.type + R"("}, {"type": "StartProbe"}]}]})";
        silk::World world;
        useScenes(world, {{"A", scene}, {"B", scene}});
        ASSERT_TRUE(world.loadScene("A"));
        frames(world, 2);
        silk::Component* first = c.live(world);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->gameObject().scene()->isPersistent());
        EXPECT_EQ(StartProbe::starts, 1);

        ASSERT_TRUE(world.loadScene("B"));
        frames(world, 2);
        const silk::TypeInfo* type = silk::TypeInfo::find(c.type);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(world.index(*type).size(), 1u) << "the copy B brought is gone";
        EXPECT_EQ(c.live(world), first);
        EXPECT_EQ(StartProbe::starts, 1) << "nothing on the later copy's object started";
        EXPECT_TRUE(log.contains(std::string(c.type) + ": another copy is live; Keeper removes itself"));
    }
}

}  // namespace
