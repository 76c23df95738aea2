// The JNI bridge against a real JVM and the Java half the APK ships, its stand-in SDKs answering.

#include "engine/platform/jni_bridge.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "tests/engine/platform/jni/embedded_jvm.h"

namespace silk {
namespace {

using jvmtest::jvm;
using jvmtest::kActivity;
using jvmtest::takeCalls;

// Gives each test a new activity with a bridge that takes its messages, on top of the one JVM that
// all of them share.
class JniBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        ASSERT_NE(jvm(), nullptr) << "the JVM did not start";
        env_ = jvmtest::env();
        ASSERT_NE(env_, nullptr);
        // The Java side's record and settings are static and outlive a test, so calls from an
        // earlier one would otherwise show up in takeCalls.
        jvmtest::reset();
        bridge_ = JniBridge::create(jvm(), kActivity);
        ASSERT_NE(bridge_, nullptr);
        ASSERT_TRUE(bridge_->registerMessages());
    }
    void TearDown() override { log::setEcho(true); }

    // Returns a new local reference, which the caller deletes.
    jclass activityClass() { return env_->FindClass(kActivity); }

    void noException(const char* what) {
        if (!env_->ExceptionCheck()) return;
        env_->ExceptionDescribe();
        env_->ExceptionClear();
        ADD_FAILURE() << what << " threw";
    }

    // Hands over what is queued at this moment, on the calling thread; an answer a Java thread has
    // yet to send is not waited for.
    std::vector<AndroidMessage> drain() {
        std::vector<AndroidMessage> out;
        bridge_->deliver([&](const AndroidMessage& m) { out.push_back(m); });
        return out;
    }

    JNIEnv* env_ = nullptr;
    std::unique_ptr<JniBridge> bridge_;
    // Exists before SetUp runs, so a check for an empty log also covers the making of the bridge.
    log::Capture log_;
};

TEST_F(JniBridgeTest, CreatesTheActivityThroughItsConstructorWithoutArguments) {
    // Compared with the count before, because SetUp has already made an activity.
    int before = jvmtest::instances();
    auto second = JniBridge::create(jvm(), kActivity);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(jvmtest::instances(), before + 1);
    EXPECT_FALSE(env_->IsSameObject(second->object(), bridge_->object()));
}

TEST_F(JniBridgeTest, MissingClassGivesNoBridgeAndAnError) {
    EXPECT_EQ(JniBridge::create(jvm(), "silk/fixture/NoSuchActivity"), nullptr);
    EXPECT_TRUE(log_.contains(log::Level::Error, "no class silk/fixture/NoSuchActivity"));
    // A failed FindClass leaves a Java exception pending, which the bridge has to clear before
    // anyone makes another JNI call.
    EXPECT_FALSE(env_->ExceptionCheck());
}

TEST_F(JniBridgeTest, ReachesEveryActivityMethodAndReadsItsBooleans) {
    for (const char* m : {"initMiMoNewSdk", "AlertUserAgreement", "ExitGame", "LoadInterstitial", "LoadRewardVideo"})
        bridge_->call(m);
    // Only this answer is changed; HasInterstitial stays true by the default that reset restored.
    jvmtest::set("video-ready", "false");
    EXPECT_TRUE(bridge_->callBool("HasInterstitial"));
    EXPECT_FALSE(bridge_->callBool("HasRewardVideo"));
    EXPECT_EQ(takeCalls(),
              "initMiMoNewSdk;AlertUserAgreement;ExitGame;LoadInterstitial;LoadRewardVideo;HasInterstitial;"
              "HasRewardVideo");
    EXPECT_TRUE(log_.entries().empty());
}

TEST_F(JniBridgeTest, PassesStringAndIntArguments) {
    // The spider lies beyond U+FFFF and takes two UTF-16 units. The second call covers the other
    // edges: an empty string, which leaves nothing between the colons of the record, and a
    // negative number.
    EXPECT_TRUE(bridge_->callBool("echo", {std::string("网 web 🕸"), 3}));
    EXPECT_FALSE(bridge_->callBool("echo", {std::string(""), -1}));
    EXPECT_EQ(takeCalls(), "echo:网 web 🕸:3;echo::-1");
}

TEST_F(JniBridgeTest, WrongNameOrSignatureIsLoggedAndTheBridgeStaysUsable) {
    struct Case {
        const char* method;
        JavaArgs args;
        bool asBool;
        const char* signature;
    };
    // The signature follows from the arguments and the kind of call: none through call gives ()V,
    // one string through callBool gives (Ljava/lang/String;)Z. JNI matches the return type too, so
    // a method of the right name is still not found when that differs.
    const Case cases[] = {
        {"NoSuchMethod", {}, false, "()V"},
        {"HasInterstitial", {}, false, "()V"},           // boolean method called as void
        {"ExitGame", {}, true, "()Z"},                   // void method called as boolean
        {"echo", {std::string("x")}, true, "(Ljava/lang/String;)Z"},  // an argument short
    };
    for (const Case& c : cases) {
        // Emptied for each row, so that an error logged for an earlier one cannot satisfy the
        // check.
        log_.clear();
        // The comma expression gives the void call a value, false, so both kinds share the check
        // below.
        bool answer = c.asBool ? bridge_->callBool(c.method, c.args) : (bridge_->call(c.method, c.args), false);
        EXPECT_FALSE(answer) << c.method;
        EXPECT_TRUE(log_.contains(log::Level::Error, c.signature)) << c.method;
        EXPECT_FALSE(env_->ExceptionCheck()) << c.method;
    }
    EXPECT_TRUE(bridge_->callBool("HasInterstitial"));
}

TEST_F(JniBridgeTest, JavaExceptionIsLoggedAndCleared) {
    bridge_->call("fail");
    EXPECT_TRUE(log_.contains(log::Level::Error, "broken on purpose"));
    EXPECT_FALSE(env_->ExceptionCheck());
    // The next call has to work as if nothing had been thrown, which it could not with the
    // exception still pending.
    bridge_->call("ExitGame");
    EXPECT_EQ(takeCalls(), "ExitGame");
}

TEST_F(JniBridgeTest, AnswersFromJavaThreadsWaitForDelivery) {
    bridge_->call("LoginGame");
    bridge_->call("ShowInterstitial");
    bridge_->call("ShowRewardVideo");
    jvmtest::joinWorkers();
    EXPECT_EQ(bridge_->pending(), 3u);
    std::vector<AndroidMessage> got = drain();
    auto byOperation = [](const AndroidMessage& a, const AndroidMessage& b) { return a.operation < b.operation; };
    // The threads may finish in any order, so the messages are sorted by operation before they are
    // compared.
    std::sort(got.begin(), got.end(), byOperation);
    std::vector<AndroidMessage> want = {{"VemroAdManager", "LoginGameCallBack", "1"},
                                        {"VemroAdManager", "OnInterstitialClose", ""},
                                        {"VemroAdManager", "OnRewardVideoClose", "1"}};
    EXPECT_EQ(got, want);
    // Delivery empties the queue, so no message is handed out twice.
    EXPECT_TRUE(drain().empty());
}

TEST_F(JniBridgeTest, TextSurvivesTheRoundTrip) {
    const std::string text = "实名 ✓ 😀 \"quoted\"";
    bridge_->call("say", {text});
    // No joinWorkers is needed: say has queued its message by the time the call returns.
    std::vector<AndroidMessage> got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (AndroidMessage{"Probe", "Say", text}));
}

TEST_F(JniBridgeTest, MalformedUtf8GoesOutAsReplacementCharacters) {
    bridge_->call("say", {std::string("a\xff\xc0z")});
    std::vector<AndroidMessage> got = drain();
    ASSERT_EQ(got.size(), 1u);
    // The bytes FF and C0 each become one U+FFFD, which is EF BF BD in UTF-8. The z after C0 is
    // kept, not swallowed as the second byte of a sequence.
    EXPECT_EQ(got[0].argument, "a\xEF\xBF\xBD\xEF\xBF\xBDz");
}

TEST_F(JniBridgeTest, MessageAfterTheBridgeIsGoneIsDroppedWithAWarning) {
    // Keeps the Java object alive once the bridge has let go of its own reference, so that it can
    // still send.
    jobject activity = env_->NewGlobalRef(bridge_->object());
    bridge_.reset();
    jclass cls = activityClass();
    jstring text = env_->NewStringUTF("late");
    // Called through plain JNI, as there is no bridge left to make the call.
    env_->CallVoidMethod(activity, env_->GetMethodID(cls, "say", "(Ljava/lang/String;)V"), text);
    noException("say");
    EXPECT_TRUE(log_.contains(log::Level::Warning, "Probe.Say arrived with no bridge"));
    env_->DeleteLocalRef(text);
    env_->DeleteLocalRef(cls);
    env_->DeleteGlobalRef(activity);
}

TEST_F(JniBridgeTest, ClassWithoutTheNativeEntryCannotTakeMessages) {
    auto plain = JniBridge::create(jvm(), "silk/fixture/TestSide$Plain");
    // Creating works without the native method; it is registering that needs it and that fails.
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->registerMessages());
    EXPECT_TRUE(log_.contains(log::Level::Error, "sendMessage"));
    EXPECT_FALSE(env_->ExceptionCheck());
}

// As on a phone, where the activity exists before the game and SDL hands it over.
TEST_F(JniBridgeTest, AttachesToAnObjectThatExistsAndTakesItsMessages) {
    // The lambda returns a local reference, which the test deletes itself.
    auto make = [&](const char* className) {
        jclass cls = env_->FindClass(className);
        jobject obj = env_->NewObject(cls, env_->GetMethodID(cls, "<init>", "()V"));
        noException(className);
        env_->DeleteLocalRef(cls);
        return obj;
    };
    jobject activity = make(kActivity);
    std::unique_ptr<JniBridge> attached = JniBridge::attach(env_, activity);
    ASSERT_NE(attached, nullptr);
    EXPECT_TRUE(env_->IsSameObject(attached->object(), activity));
    env_->DeleteLocalRef(activity);  // the bridge holds its own reference
    attached->call("say", {std::string("here")});
    EXPECT_EQ(bridge_->pending(), 0u);  // the last bridge to attach takes the messages
    std::vector<AndroidMessage> got;
    attached->deliver([&](const AndroidMessage& m) { got.push_back(m); });
    EXPECT_EQ(got, (std::vector<AndroidMessage>{{"Probe", "Say", "here"}}));

    jobject plain = make("silk/fixture/TestSide$Plain");
    // Where create leaves registering to a separate call, attach does it too, so a class without
    // the native method gives no bridge at all.
    EXPECT_EQ(JniBridge::attach(env_, plain), nullptr);
    EXPECT_TRUE(log_.contains(log::Level::Error, "sendMessage"));
    env_->DeleteLocalRef(plain);
    EXPECT_EQ(JniBridge::attach(env_, nullptr), nullptr);
    EXPECT_FALSE(env_->ExceptionCheck());
}

TEST(Utf16, ConvertsBothWaysAndReplacesWhatIsBroken) {
    EXPECT_EQ(utf16ToUtf8(utf8ToUtf16("网 🕸 x")), "网 🕸 x");
    // Each of the three bytes is replaced on its own, so one broken sequence gives three U+FFFD,
    // not one.
    EXPECT_EQ(utf8ToUtf16("\xed\xa0\x80"), std::u16string(3, u'\xfffd'));  // an encoded surrogate
    // Decoded without a check, C0 AF would give 2F, the code of "/"; both bytes are replaced
    // instead.
    EXPECT_EQ(utf8ToUtf16("\xc0\xaf"), std::u16string(2, u'\xfffd'));      // overlong "/"
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, u'\xd800')), "\xEF\xBF\xBD");   // a lone surrogate
}

}  // namespace
}  // namespace silk
