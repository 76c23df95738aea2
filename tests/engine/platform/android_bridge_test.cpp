/*
 * Exercises the message queue that leads from Android to the frame loop, and the calls that go the
 * other way. post() may run on other threads and only queues; deliver() passes the waiting
 * messages to a handler, oldest first, and returns how many it took. RecordingBridge takes the
 * place of a device: it notes each outgoing call and answers the boolean ones as told. The last
 * test covers the process-wide android() and the scopes that swap it.
 */
#include "engine/platform/android_bridge.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/core/log.h"

namespace silk {
namespace {

// Runs a single deliver(), so a message posted meanwhile may be left for the next drain.
std::vector<AndroidMessage> drain(AndroidBridge& bridge) {
    std::vector<AndroidMessage> out;
    bridge.deliver([&](const AndroidMessage& m) { out.push_back(m); });
    return out;
}

TEST(AndroidBridge, DeliversQueuedMessagesOldestFirstAndOnlyOnce) {
    RecordingBridge bridge;
    bridge.post({"Ads", "OnInterstitialClose", ""});
    bridge.post({"Ads", "OnRewardVideoClose", "1"});
    EXPECT_EQ(bridge.pending(), 2u);
    std::vector<AndroidMessage> want = {{"Ads", "OnInterstitialClose", ""}, {"Ads", "OnRewardVideoClose", "1"}};
    EXPECT_EQ(drain(bridge), want);
    EXPECT_EQ(bridge.pending(), 0u);
    EXPECT_TRUE(drain(bridge).empty());
}

TEST(AndroidBridge, MessagePostedWhileDeliveringWaitsForTheNextFrame) {
    RecordingBridge bridge;
    bridge.post({"Ads", "LoginGameCallBack", "0"});
    int seen = 0;
    int delivered = bridge.deliver([&](const AndroidMessage&) {
        ++seen;
        // Posting from inside the handler means deliver() must not hold a non-recursive queue lock
        // around it. It must also stop at the messages that were waiting when it began: this
        // handler adds one for each it gets, so running until the queue is empty would never end.
        bridge.post({"Ads", "LoginGameCallBack", "1"});
    });
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(seen, 1);
    std::vector<AndroidMessage> want = {{"Ads", "LoginGameCallBack", "1"}};
    EXPECT_EQ(drain(bridge), want);
}

TEST(AndroidBridge, ThrowingHandlerIsLoggedAndTheRestStillArrive) {
    // There is no fixture here, so the test has to switch the echo back on itself.
    log::setEcho(false);
    log::Capture log;
    RecordingBridge bridge;
    bridge.post({"Ads", "Broken", "x"});
    bridge.post({"Ads", "Fine", "y"});
    std::vector<std::string> seen;
    int delivered = bridge.deliver([&](const AndroidMessage& m) {
        seen.push_back(m.operation);
        if (m.operation == "Broken") throw std::runtime_error("no such object");
    });
    log::setEcho(true);
    // Two, not one: a message whose handler threw still counts as delivered.
    EXPECT_EQ(delivered, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"Broken", "Fine"}));
    EXPECT_TRUE(log.contains(log::Level::Error, "Ads.Broken failed: no such object"));
}

TEST(AndroidBridge, MessagesFromManyThreadsAllArriveInEachThreadsOrder) {
    RecordingBridge bridge;
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&bridge, t] {
            for (int i = 0; i < kEach; ++i) bridge.post({std::to_string(t), "Count", std::to_string(i)});
        });
    // The main thread drains while the others post, as the frame loop would.
    std::vector<AndroidMessage> got;
    // Ends only when all 4 * 500 = 2000 messages have come, so a lost message shows up as a hang,
    // not as a failed check.
    while (got.size() < static_cast<std::size_t>(kThreads * kEach)) {
        bridge.deliver([&](const AndroidMessage& m) { got.push_back(m); });
        std::this_thread::yield();
    }
    for (std::thread& th : threads) th.join();
    // next[t] is the number due next from thread t. Only the order within one thread is promised:
    // 0:0, 2:0, 0:1 is fine, while 0:1 before 0:0 fails, as does a repeated number.
    std::vector<int> next(kThreads, 0);
    for (const AndroidMessage& m : got) {
        int t = std::stoi(m.object);
        EXPECT_EQ(std::stoi(m.argument), next[t]++);
    }
    EXPECT_EQ(next, std::vector<int>(kThreads, kEach));
}

TEST(AndroidBridge, RecordingBridgeKeepsCallsWithArgumentsAndAnswersAsTold) {
    RecordingBridge bridge;
    bridge.answer("HasRewardVideo", true);
    bridge.call("LoginGame");
    EXPECT_TRUE(bridge.callBool("HasRewardVideo"));
    EXPECT_FALSE(bridge.callBool("HasInterstitial"));  // nothing told: false
    bridge.call("Track", {std::string("level"), 3});
    EXPECT_EQ(bridge.methods(), (std::vector<std::string>{"LoginGame", "HasRewardVideo", "HasInterstitial", "Track"}));
    EXPECT_EQ(bridge.calls()[3], (RecordingBridge::Call{"Track", {std::string("level"), 3}, false}));
    EXPECT_TRUE(bridge.calls()[1].returnsBool);
    EXPECT_EQ(bridge.count("HasRewardVideo"), 1);
    EXPECT_EQ(describeCall("Track", {std::string("level"), 3}), "Track(\"level\", 3)");
    bridge.clear();
    EXPECT_TRUE(bridge.calls().empty());
}

TEST(AndroidBridge, ProcessWideSideIsNullUntilSetAndScopesRestoreIt) {
    EXPECT_FALSE(android().callBool("HasRewardVideo"));
    android().call("ExitGame");  // goes nowhere, harmlessly
    RecordingBridge outer, inner;
    {
        // Each scope puts back what was set before it: b ends and outer is in place again, a ends
        // and the default is.
        ScopedAndroid a(outer);
        {
            ScopedAndroid b(inner);
            android().call("ShowInterstitial");
        }
        android().call("ShowRewardVideo");
    }
    EXPECT_EQ(inner.methods(), std::vector<std::string>{"ShowInterstitial"});
    EXPECT_EQ(outer.methods(), std::vector<std::string>{"ShowRewardVideo"});
    setAndroid(&outer);
    EXPECT_EQ(&android(), &outer);
    // Null brings the default back. setAndroid keeps the address of outer, so this has to happen
    // before outer is destroyed.
    setAndroid(nullptr);
    EXPECT_NE(&android(), &outer);
}

}  // namespace
}  // namespace silk
