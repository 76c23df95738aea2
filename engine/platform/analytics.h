#pragma once
// Seams for the analytics SDK (custom events, level progress) and the install-attribution SDK
// (sessions and named events), and the desktop SDK behind both: every record becomes one JSON line in
// analytics.jsonl in a folder, is echoed to the log and reaches any open Capture.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace silk::analytics {

enum class Progress { Start, Complete, Fail };
enum class Store { Unspecified, GooglePlay, Amazon, Other };

std::string_view name(Progress progress);  // "start", "complete", "fail"
std::string_view name(Store store);        // "unspecified", "googleplay", "amazon", "other"

class Sdk {
public:
    virtual ~Sdk() = default;
    virtual void init() = 0;
    // identifier: parts separated by ":", e.g. "unlock_skin:skin_name:Red".
    virtual void event(std::string_view identifier) = 0;
    virtual void progress(Progress status, std::string_view level) = 0;
};

// One attribution SDK instance, obtained for the application's key.
class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void setStore(Store store) = 0;
    // Starts a session, or resumes the current one.
    virtual void connect() = 0;
    virtual void event(std::string_view name) = 0;
    virtual void event(std::string_view name, std::string_view value) = 0;
};

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;
    virtual std::shared_ptr<Attribution> instance(std::string_view key) = 0;
};

// What the desktop SDK writes, one JSON line each:
//   {"time", "kind", "identifier"?, "status"?, "level"?, ...fields}
// kinds: "init", "event", "level" (status, level), "attribution-start" (store),
// "attribution-session" (session: 1, 2, ...), "attribution-event" (identifier, value?).
struct Record {
    std::string kind;
    std::string identifier;
    std::string status;
    std::string level;
    std::vector<std::pair<std::string, std::string>> fields;
    bool operator==(const Record&) const = default;
};

class DesktopAnalytics final : public Sdk, public AttributionSdk {
public:
    // The file is kept to about this many bytes, the older lines in analytics.jsonl.1 (an AppendFile).
    static constexpr std::uint64_t kKeepBytes = 4u << 20;

    // folder empty: no file, only the log, stdout when asked, and captures. A file that cannot be
    // opened (a folder or FIFO in its place, no permission) is an error in the log, and the events go
    // on to the log only.
    explicit DesktopAnalytics(const std::string& folder = {});
    ~DesktopAnalytics() override;

    // The app's --log-events: every line also goes to stdout.
    void setStdout(bool on);
    // Replaces the clock that stamps "time" (tests make it constant).
    void setClock(std::function<std::string()> clock);
    // Empty when there is no file.
    std::string path() const;

    void init() override;
    void event(std::string_view identifier) override;
    void progress(Progress status, std::string_view level) override;
    std::shared_ptr<Attribution> instance(std::string_view key) override;

    void send(const Record& record);

    struct Sink;

private:
    std::shared_ptr<Sink> sink_;
};

// The process-wide SDKs. Until the app sets its own they are one DesktopAnalytics without a file, so
// tests see every record through a Capture without any set-up.
Sdk& sdk();
void setSdk(Sdk* sdk);
AttributionSdk& attribution();
void setAttribution(AttributionSdk* sdk);

// Records every record a DesktopAnalytics sends while it lives; captures nest.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Record> records() const;
    // The identifiers of the custom events, in order.
    std::vector<std::string> events() const;
    int count(std::string_view kind) const;
    void clear();

private:
    friend void deliverToCaptures(const Record&);
    std::vector<Record> records_;
};

// UTC, ISO 8601 with milliseconds: 2024-05-01T09:30:00.250Z. Any reading of the clock makes a valid
// time: one before 1970 counts back from it, and one outside the years 0000 to 9999, which four digits
// cannot show, is held to the nearest of them.
std::string utcTime(std::chrono::sys_time<std::chrono::milliseconds> time);
// utcTime of the system clock, read in whole seconds first, so a clock past 2262 (the end of a count
// of nanoseconds) does not wrap around to 1677.
std::string utcNow();

}  // namespace silk::analytics
