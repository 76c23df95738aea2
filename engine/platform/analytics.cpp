/*
 * Turns analytics calls into records and sends each one two ways: first to a sink, which writes it
 * out as a JSON line, then to the open captures, which keep a copy in memory. The desktop SDK and
 * the attribution objects it hands out share one sink, so they write to the same file and draw on
 * the same session count. Each sink has its own lock, and another guards the capture list and its
 * records; the sink's is released before the other is taken. The global accessors return whichever
 * SDK was set, or a shared desktop one.
 */
#include "engine/platform/analytics.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/regular_file.h"
#include "engine/core/wall_clock.h"

namespace silk::analytics {

std::string_view name(Progress progress) {
    switch (progress) {
        case Progress::Start: return "start";
        case Progress::Complete: return "complete";
        case Progress::Fail: return "fail";
    }
    // Reached only by a value cast from outside the enum.
    return "unknown";
}

std::string_view name(Store store) {
    switch (store) {
        case Store::Unspecified: return "unspecified";
        case Store::GooglePlay: return "googleplay";
        case Store::Amazon: return "amazon";
        case Store::Other: return "other";
    }
    return "unknown";
}

std::string utcTime(std::chrono::sys_time<std::chrono::milliseconds> time) {
    using namespace std::chrono;
    constexpr sys_time<milliseconds> first = sys_days{year{0} / January / 1};
    constexpr sys_time<milliseconds> last = sys_days{year{9999} / December / 31} + days{1} - milliseconds{1};
    time = std::clamp(time, first, last);
    // floor rounds towards the past, so the time of day stays non-negative before 1970: -1 ms
    // falls on 1969-12-31 with 23:59:59.999 left over.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return buf;
}

std::string utcNow() {
    const wall_clock::Reading now = wall_clock::now();
    // Held to a span that milliseconds count without overflow and utcTime clamps anyway.
    constexpr std::int64_t kSpan = 400'000'000'000;  // seconds, some 12,700 years either way
    std::int64_t seconds = now.unixNanos / 1'000'000'000, nanos = now.unixNanos % 1'000'000'000;
    // Division truncates towards zero, so a time before 1970 can leave a negative remainder, and
    // one second is borrowed to make it positive: -1 ns becomes -1 s plus 999,999,999 ns, which
    // ends up as -1 ms rather than 0.
    if (nanos < 0) --seconds, nanos += 1'000'000'000;
    seconds = std::clamp<std::int64_t>(seconds, -kSpan, kSpan);
    const std::chrono::milliseconds ms{seconds * 1000 + nanos / 1'000'000};
    return utcTime(std::chrono::sys_time<std::chrono::milliseconds>{ms});
}

namespace {

// Built on first use, so a Capture made during another file's static initialisation still finds it
// ready.
std::mutex& captureMutex() {
    static std::mutex m;
    return m;
}

std::vector<Capture*>& captures() {
    static std::vector<Capture*> list;
    return list;
}

}  // namespace

void deliverToCaptures(const Record& record) {
    std::lock_guard lock(captureMutex());
    for (Capture* c : captures()) c->records_.push_back(record);
}

struct DesktopAnalytics::Sink {
    std::mutex mutex;
    std::unique_ptr<AppendFile> file;
    bool toStdout = false;
    std::function<std::string()> clock = utcNow;
    int sessions = 0;

    void write(const Record& r) {
        nlohmann::ordered_json line;
        // Held from the clock reading to the last output, so lines from several threads come out
        // whole and in the order they were stamped. The clock function runs under this lock and
        // must not call back into the same SDK, which would deadlock.
        std::lock_guard lock(mutex);
        line["time"] = clock();
        line["kind"] = r.kind;
        if (!r.identifier.empty()) line["identifier"] = r.identifier;
        if (!r.status.empty()) line["status"] = r.status;
        if (!r.level.empty()) line["level"] = r.level;
        // A field named like a key already set, such as "kind", replaces that value.
        for (const auto& [key, value] : r.fields) line[key] = value;
        // Identifiers can carry player-made text (skin names); bad UTF-8 must not stop the line.
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (file) {
            // A non-empty result is the reason the append failed. Dropping the file means the
            // error is logged once and path() turns empty, while this record and later ones still
            // reach the log.
            if (std::string why = file->append(text + "\n"); !why.empty()) {
                log::error("analytics: ", why, "; file left off");
                file.reset();
            }
        }
        if (toStdout) {
            std::fprintf(stdout, "%s\n", text.c_str());
            std::fflush(stdout);
        }
        log::info("analytics ", text);
    }
};

namespace {

class DesktopAttribution final : public Attribution {
public:
    explicit DesktopAttribution(std::shared_ptr<DesktopAnalytics::Sink> sink) : sink_(std::move(sink)) {}

    void setStore(Store store) override {
        send({"attribution-start", {}, {}, {}, {{"store", std::string(name(store))}}});
    }
    void connect() override {
        int session = 0;
        {
            // The lock must end with this block: send() takes the same mutex again in write(). The
            // count belongs to the sink, so two instances that connect in turn get sessions 1 and
            // 2.
            std::lock_guard lock(sink_->mutex);
            session = ++sink_->sessions;
        }
        send({"attribution-session", {}, {}, {}, {{"session", std::to_string(session)}}});
    }
    void event(std::string_view name) override { send({"attribution-event", std::string(name), {}, {}, {}}); }
    void event(std::string_view name, std::string_view value) override {
        send({"attribution-event", std::string(name), {}, {}, {{"value", std::string(value)}}});
    }

private:
    void send(const Record& r) {
        sink_->write(r);
        deliverToCaptures(r);
    }
    // Shared ownership lets this object outlive the DesktopAnalytics that made it.
    std::shared_ptr<DesktopAnalytics::Sink> sink_;
};

}  // namespace

DesktopAnalytics::DesktopAnalytics(const std::string& folder) : sink_(std::make_shared<Sink>()) {
    if (folder.empty()) return;
    const std::string path = folder + (folder.back() == '/' ? "" : "/") + "analytics.jsonl";
    std::string why;
    sink_->file = AppendFile::open(path, kKeepBytes, &why);
    if (!sink_->file) log::error("analytics: ", why, "; events go to the log only");
}

DesktopAnalytics::~DesktopAnalytics() {
    std::lock_guard lock(sink_->mutex);
    // Only the file is closed; attribution objects still holding the sink go on writing to the log
    // and to captures.
    sink_->file.reset();
}

void DesktopAnalytics::setStdout(bool on) {
    std::lock_guard lock(sink_->mutex);
    sink_->toStdout = on;
}

void DesktopAnalytics::setClock(std::function<std::string()> clock) {
    std::lock_guard lock(sink_->mutex);
    // An empty function brings back the system clock.
    sink_->clock = clock ? std::move(clock) : utcNow;
}

std::string DesktopAnalytics::path() const {
    std::lock_guard lock(sink_->mutex);
    return sink_->file ? sink_->file->path() : std::string();
}

void DesktopAnalytics::send(const Record& record) {
    sink_->write(record);
    deliverToCaptures(record);
}

void DesktopAnalytics::init() { send({"init", {}, {}, {}, {}}); }

void DesktopAnalytics::event(std::string_view identifier) {
    // Only a warning: the record is still sent, and its line simply has no "identifier" key.
    if (identifier.empty()) log::warning("analytics: an event without identifier");
    send({"event", std::string(identifier), {}, {}, {}});
}

void DesktopAnalytics::progress(Progress status, std::string_view level) {
    send({"level", {}, std::string(name(status)), std::string(level), {}});
}

std::shared_ptr<Attribution> DesktopAnalytics::instance(std::string_view key) {
    // The key is the application's, not the player's, but it has no business in a log either.
    if (key.empty()) log::warning("analytics: attribution instance without a key");
    return std::make_shared<DesktopAttribution>(sink_);
}

namespace {

// One object serves both accessors, so custom events and attribution records share a sink here
// too.
DesktopAnalytics& fallback() {
    static DesktopAnalytics sdk;
    return sdk;
}

// Not owned: an SDK set here must stay alive while it is in use, and setting null returns to the
// fallback.
std::atomic<Sdk*> currentSdk{nullptr};
std::atomic<AttributionSdk*> currentAttribution{nullptr};

}  // namespace

Sdk& sdk() {
    Sdk* s = currentSdk.load();
    return s ? *s : fallback();
}

void setSdk(Sdk* sdk) { currentSdk.store(sdk); }

AttributionSdk& attribution() {
    AttributionSdk* s = currentAttribution.load();
    return s ? *s : fallback();
}

void setAttribution(AttributionSdk* sdk) { currentAttribution.store(sdk); }

Capture::Capture() {
    std::lock_guard lock(captureMutex());
    captures().push_back(this);
}

Capture::~Capture() {
    std::lock_guard lock(captureMutex());
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<Record> Capture::records() const {
    // The copy is made under the lock, so the caller can walk it while other threads keep sending.
    std::lock_guard lock(captureMutex());
    return records_;
}

std::vector<std::string> Capture::events() const {
    std::lock_guard lock(captureMutex());
    std::vector<std::string> out;
    for (const Record& r : records_)
        if (r.kind == "event") out.push_back(r.identifier);
    return out;
}

int Capture::count(std::string_view kind) const {
    std::lock_guard lock(captureMutex());
    return static_cast<int>(
        std::count_if(records_.begin(), records_.end(), [&](const Record& r) { return r.kind == kind; }));
}

void Capture::clear() {
    std::lock_guard lock(captureMutex());
    records_.clear();
}

}  // namespace silk::analytics
