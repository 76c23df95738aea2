#pragma once
// The seam to the application's Android side. The game calls Java methods by name on the main-activity
// object (void or boolean, with string and int arguments); the Android side answers with messages
// (object name, operation, one string) that may come from any of its threads. Messages wait in a queue
// until the frame loop drains it with deliver() at the start of a frame, so game code only ever sees
// them on the main thread.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace silk {

// One argument of a Java call: int maps to Java int, string to java.lang.String.
using JavaArg = std::variant<int, std::string>;
using JavaArgs = std::vector<JavaArg>;

struct AndroidMessage {
    std::string object;
    std::string operation;
    std::string argument;
    bool operator==(const AndroidMessage&) const = default;
};

// Hears the Android side's answers, whichever side is in use: each message as it is delivered and each
// boolean a call returned (a recording keeps them). Main thread.
class AndroidListener {
public:
    virtual ~AndroidListener() = default;
    virtual void delivered(const AndroidMessage& message) = 0;
    virtual void answered(std::string_view method, bool value) = 0;
};
// Null: nobody listens. The listener set must outlive its use.
void setAndroidListener(AndroidListener* listener);

class AndroidBridge {
public:
    using Handler = std::function<void(const AndroidMessage&)>;

    AndroidBridge() = default;
    AndroidBridge(const AndroidBridge&) = delete;
    AndroidBridge& operator=(const AndroidBridge&) = delete;
    virtual ~AndroidBridge() = default;

    // Main thread only. A method that does not exist (or has another signature) is logged as an error;
    // callBool then answers false.
    void call(std::string_view method, const JavaArgs& args = {}) { invoke(method, args); }
    bool callBool(std::string_view method, const JavaArgs& args = {});

    // Any thread.
    void post(AndroidMessage message);

    // Main thread: hands every message queued so far to handler, oldest first, and returns how many.
    // Messages posted while delivering wait for the next call, so a handler cannot starve the frame.
    // A handler that throws is logged and the remaining messages are still delivered.
    int deliver(const Handler& handler);

    std::size_t pending() const;

protected:
    virtual void invoke(std::string_view method, const JavaArgs& args) = 0;
    virtual bool invokeBool(std::string_view method, const JavaArgs& args) = 0;

private:
    mutable std::mutex mutex_;
    std::vector<AndroidMessage> queue_;
};

// Renders a call for log lines and test failures: Name("text", 3).
std::string describeCall(std::string_view method, const JavaArgs& args);

// Stands in when the app has set no Android side: calls do nothing and booleans answer false.
class NullBridge final : public AndroidBridge {
protected:
    void invoke(std::string_view, const JavaArgs&) override {}
    bool invokeBool(std::string_view, const JavaArgs&) override { return false; }
};

// Test double: records every call; boolean methods answer what answer() set (false by default).
class RecordingBridge final : public AndroidBridge {
public:
    struct Call {
        std::string method;
        JavaArgs args;
        bool returnsBool = false;
        bool operator==(const Call&) const = default;
    };

    void answer(std::string_view method, bool value) { answers_[std::string(method)] = value; }

    const std::vector<Call>& calls() const { return calls_; }
    // The method names in call order, the handiest form for asserting a sequence.
    std::vector<std::string> methods() const;
    int count(std::string_view method) const;
    void clear() { calls_.clear(); }

protected:
    void invoke(std::string_view method, const JavaArgs& args) override;
    bool invokeBool(std::string_view method, const JavaArgs& args) override;

private:
    std::vector<Call> calls_;
    std::map<std::string, bool, std::less<>> answers_;
};

// The process-wide Android side. The app sets it at start-up; until then (and after set(nullptr)) it
// is a NullBridge. The bridge set must outlive its use.
AndroidBridge& android();
void setAndroid(AndroidBridge* bridge);

// Sets the process-wide Android side for a scope and puts the previous one back afterwards.
class ScopedAndroid {
public:
    explicit ScopedAndroid(AndroidBridge& bridge);
    ~ScopedAndroid();
    ScopedAndroid(const ScopedAndroid&) = delete;
    ScopedAndroid& operator=(const ScopedAndroid&) = delete;

private:
    AndroidBridge* previous_;
};

}  // namespace silk
