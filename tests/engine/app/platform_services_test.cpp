// Which Android side the app talks to: the desktop stand-in on a computer, or one handed in (as a test
// or an option hands in the JNI bridge), and what follows from the choice: the process-wide side, the
// messages delivered at frame start, settings for the stand-in only.
#include "engine/app/platform_services.h"

#include <gtest/gtest.h>

#include "engine/core/describe.h"
#include "engine/core/log.h"

namespace silk {
namespace {

struct Answers : Component {
    std::vector<std::string> got;
    void Take(const std::string& argument) { got.push_back(argument); }
    static void describe(Describe<Answers>& d) { d.op("Take", &Answers::Take); }
};
SILK_COMPONENT(Answers);

class PlatformServicesTest : public ::testing::Test {
protected:
    PlatformServicesTest() { log::setEcho(false); }
    ~PlatformServicesTest() override { log::setEcho(true); }

    // Runs a one-line script to its end; the error, empty when it ran.
    std::string script(PlatformServices& services, const std::string& line) {
        ScriptRunner runner(world);
        services.addScriptCommands(runner);
        std::string error;
        if (!runner.load(line, "test.script", error)) return error;
        for (int i = 0; i < 5 && !runner.idle() && !runner.failed(); ++i) {
            runner.beforeFrame();
            world.frame(0.02f);
        }
        return runner.error();
    }

    log::Capture log_;
    World world;
};

TEST_F(PlatformServicesTest, OnAComputerTheDesktopStandInAnswersAndTakesSettings) {
    {
        PlatformServices services(world, "", false);
        EXPECT_TRUE(services.usesDesktop());
        EXPECT_EQ(&android(), &services.desktop());
        EXPECT_EQ(&services.bridge(), &services.desktop());
        std::string error;
        EXPECT_TRUE(services.apply("reward=false", error)) << error;
        EXPECT_EQ(script(services, "android login fail"), "");
    }
    // Gone with the services: calls fall to the silent stand-in.
    android().call("ExitGame");
    EXPECT_FALSE(android().callBool("HasRewardVideo"));
}

TEST_F(PlatformServicesTest, AnAndroidSideHandedInIsTheOneCalledAndDeliveredFrom) {
    auto answers = world.createObject("Receiver")->addComponent<Answers>();
    auto handed = std::make_unique<RecordingBridge>();
    RecordingBridge* recording = handed.get();
    PlatformServices services(world, "", false, std::move(handed));
    world.addSystem(&services);
    EXPECT_FALSE(services.usesDesktop());
    EXPECT_EQ(&android(), recording);

    android().call("LoadRewardVideo");
    EXPECT_EQ(recording->methods(), std::vector<std::string>{"LoadRewardVideo"});
    recording->post({"Receiver", "Take", "1"});
    EXPECT_TRUE(answers->got.empty());
    world.frame(0.02f);
    EXPECT_EQ(answers->got, std::vector<std::string>{"1"});

    // Settings are the stand-in's; the side in use takes none.
    std::string error;
    EXPECT_FALSE(services.apply("reward=false", error));
    EXPECT_NE(error.find("not the desktop stand-in"), std::string::npos) << error;
    EXPECT_NE(script(services, "android reward false").find("not the desktop stand-in"), std::string::npos);

    // The stand-in back in place: a message the replaced side still held is reported, not delivered.
    recording->post({"Receiver", "Take", "late"});
    services.useAndroid(nullptr);
    EXPECT_TRUE(log_.contains(log::Level::Warning, "1 message(s) not delivered"));
    EXPECT_EQ(&android(), &services.desktop());
    world.frame(0.02f);
    EXPECT_EQ(answers->got, std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace silk
