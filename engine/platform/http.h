#pragma once
// HTTP GET for small documents (the remote configuration). Nothing here throws: every failure, from a
// malformed address to a refused connection, a timeout or a non-2xx answer, comes back as an error
// text. get() blocks; Pending and Requests run the request on a background thread so the frame loop
// only ever polls.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace silk::http {

struct Response {
    int status = 0;      // 0 when no answer arrived
    std::string body;
    std::string error;   // empty on success (a 2xx answer)
    bool ok() const { return error.empty(); }
};

struct Url {
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // an IPv6 literal keeps its brackets
    int port = 0;
    std::string target;  // path and query, at least "/"
};

// Accepts only http and https addresses with a host, an optional port and no user part, spaces or
// control characters. On refusal, why (if given) says what is wrong.
std::optional<Url> parseUrl(std::string_view address, std::string* why = nullptr);

// No document this game fetches comes near this; a longer answer is cut off and refused.
inline constexpr std::size_t kMaxBodyBytes = 1 << 20;

// The timeout applies to connecting, to sending and to each wait for data.
Response get(std::string_view address, std::chrono::milliseconds timeout);

// Parses a body as JSON without throwing; on failure error holds the parser's message. A body nested
// more deeply than kJsonMaxDepth (engine/core/json.h) is refused: the server does not decide how deep
// the game's stack goes.
std::optional<nlohmann::json> parseJson(std::string_view text, std::string* error = nullptr);

// One request running on its own thread. Dropping the handle before it is done abandons the request
// (its thread ends on its own within the timeout).
// The network's answers come in on a frame no run can repeat; a recording notes the frame the game
// first saw each request done and what it said, and a replay hands those back on those frames without
// asking the network. Requests are numbered in the order they are made (on the main thread).
class Feed {
public:
    virtual ~Feed() = default;
    // A request is made: false leaves the network out of it (the replay answers).
    virtual bool useNetwork(std::uint64_t request) = 0;
    // The game polls: `network` is the network's answer once it has come (else null); the result is
    // what the game sees, null for "not yet". It must stay valid while the request lives.
    virtual const Response* seen(std::uint64_t request, const Response* network) = 0;
};
// Null: the network alone. The feed set must outlive the requests made under it.
void setFeed(Feed* feed);

class Pending {
public:
    Pending() = default;
    Pending(std::string_view address, std::chrono::milliseconds timeout);
    Pending(Pending&&) noexcept = default;
    Pending& operator=(Pending&& other) noexcept;
    ~Pending();

    bool started() const { return state_ != nullptr; }
    bool done() const;
    // Only once done(); until then an empty response with the error "not finished".
    const Response& response() const;

    struct State;

private:
    void abandon();
    const Response* seen() const;
    std::shared_ptr<State> state_;
    std::uint64_t number_ = 0;
};

// Requests whose completions run on the thread that calls update(), once a frame.
class Requests {
public:
    using Done = std::function<void(const Response&)>;

    void get(std::string_view address, std::chrono::milliseconds timeout, Done done);
    // Runs the completion of every finished request; returns how many ran. A completion that throws
    // is logged and the others still run.
    int update();
    std::size_t active() const { return pending_.size(); }

private:
    struct Entry {
        Pending request;
        Done done;
    };
    std::vector<Entry> pending_;
};

}  // namespace silk::http
