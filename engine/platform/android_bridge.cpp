/*
 * Carries messages from the Android side to the game and calls from the game to whichever bridge
 * is installed. Posted messages collect under a mutex, and delivery takes the whole batch and runs
 * the handler on each with the lock released. android() falls back to one shared do-nothing bridge
 * while the installed pointer is null. The listener sees a message before its handler does, and a
 * boolean answer before the caller does.
 */
#include "engine/platform/android_bridge.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "engine/core/log.h"

namespace silk {

void AndroidBridge::post(AndroidMessage message) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(message));
}

namespace {
AndroidListener* gListener = nullptr;
}

void setAndroidListener(AndroidListener* listener) { gListener = listener; }

bool AndroidBridge::callBool(std::string_view method, const JavaArgs& args) {
    const bool answer = invokeBool(method, args);
    if (gListener) gListener->answered(method, answer);
    return answer;
}

int AndroidBridge::deliver(const Handler& handler) {
    // Swapping the queue out keeps the lock brief and the handlers outside it. A handler may
    // therefore call post() or pending(), which would deadlock on this non-recursive mutex if it
    // were still held.
    std::vector<AndroidMessage> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (const AndroidMessage& m : batch) {
        if (gListener) gListener->delivered(m);
        try {
            handler(m);
        } catch (const std::exception& e) {
            log::error("android message ", m.object, ".", m.operation, " failed: ", e.what());
        } catch (...) {
            log::error("android message ", m.object, ".", m.operation, " failed");
        }
    }
    // Messages whose handler threw are counted too.
    return static_cast<int>(batch.size());
}

std::size_t AndroidBridge::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::string describeCall(std::string_view method, const JavaArgs& args) {
    std::string out(method);
    out += '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        if (const int* n = std::get_if<int>(&args[i])) {
            out += std::to_string(*n);
        } else {
            out += '"';
            out += std::get<std::string>(args[i]);
            out += '"';
        }
    }
    out += ')';
    return out;
}

std::vector<std::string> RecordingBridge::methods() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const Call& c : calls_) out.push_back(c.method);
    return out;
}

int RecordingBridge::count(std::string_view method) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.method == method; }));
}

void RecordingBridge::invoke(std::string_view method, const JavaArgs& args) {
    calls_.push_back({std::string(method), args, false});
}

bool RecordingBridge::invokeBool(std::string_view method, const JavaArgs& args) {
    // Recorded before the lookup, so a call with no prepared answer still shows up in calls().
    calls_.push_back({std::string(method), args, true});
    auto it = answers_.find(method);
    return it != answers_.end() && it->second;
}

namespace {

NullBridge& nullBridge() {
    static NullBridge bridge;
    return bridge;
}

std::atomic<AndroidBridge*> current{nullptr};

}  // namespace

AndroidBridge& android() {
    AndroidBridge* b = current.load();
    return b ? *b : nullBridge();
}

void setAndroid(AndroidBridge* bridge) { current.store(bridge); }

// The exchange installs the new bridge and fetches the old one in a single atomic step. Nested
// scopes must end in reverse order, or a destructor puts back the wrong bridge.
ScopedAndroid::ScopedAndroid(AndroidBridge& bridge) : previous_(current.exchange(&bridge)) {}

ScopedAndroid::~ScopedAndroid() { current.store(previous_); }

}  // namespace silk
