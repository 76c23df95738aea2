/*
 * Fetches small documents over HTTP and turns every outcome into a Response, either in the calling
 * thread or on a detached thread that is polled. An address is first split and checked by
 * parseUrl, then a client is made for its host and perform collects the body under a size cap. A
 * Pending shares its State with the thread, which fills the response and then sets the done flag;
 * Requests::update polls these handles and runs the callbacks. An installed Feed stands between
 * that flag and the caller, so it decides what is seen and when.
 */
#include "engine/platform/http.h"

#include <httplib.h>

#include <cctype>
#include <exception>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/json.h"
#include "engine/core/log.h"

namespace silk::http {
namespace {

std::optional<Url> refuse(std::string* why, const char* text) {
    if (why) *why = text;
    return std::nullopt;
}

bool hostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

}  // namespace

std::optional<Url> parseUrl(std::string_view address, std::string* why) {
    // Bytes up to 0x20 include CR and LF, and those from 0x7f up include every byte of a
    // multi-byte UTF-8 character. Such characters must therefore arrive percent-encoded.
    for (char c : address) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) {
            return refuse(why, "the address holds a space, a control or a non-ASCII character");
        }
    }
    Url url;
    std::size_t sep = address.find("://");
    if (sep == std::string_view::npos) {
        return refuse(why, "the address has no scheme");
    }
    for (char c : address.substr(0, sep)) url.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (url.scheme != "http" && url.scheme != "https") {
        return refuse(why, "only http and https addresses are allowed");
    }
    std::string_view rest = address.substr(sep + 3);
    std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    // substr throws when it starts at npos, so an address that ends with its host needs the
    // separate case.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    // Only the authority is searched, so an '@' in the path or query is still accepted.
    if (authority.find('@') != std::string_view::npos) {
        return refuse(why, "addresses with a user part are not allowed");
    }
    std::string_view host = authority, port;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        std::size_t close = authority.find(']');
        // For "[::1]:8080" close is 4, the host becomes "[::1]" and the port "8080". An empty "[]"
        // has close at 1 and is refused, as is anything but a colon after the bracket.
        bool valid = close != std::string_view::npos && close > 1;
        for (std::size_t i = 1; valid && i < close; ++i)
            valid = std::isxdigit(static_cast<unsigned char>(authority[i])) || authority[i] == ':' || authority[i] == '.';
        if (valid && close + 1 < authority.size()) valid = authority[close + 1] == ':';
        if (!valid) {
            return refuse(why, "the address has a broken IPv6 host");
        }
        host = authority.substr(0, close + 1);
        hasPort = close + 1 < authority.size();
        if (hasPort) port = authority.substr(close + 2);
    } else if (std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        // Splitting at the last colon leaves any earlier one in the host, where hostCharacter
        // refuses it: "a:b:80" gives the host "a:b". An IPv6 address is therefore accepted only in
        // brackets.
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        hasPort = true;
    }
    if (host.empty()) {
        return refuse(why, "the address has no host");
    }
    if (host.front() != '[')
        for (char c : host)
            if (!hostCharacter(c)) {
                return refuse(why, "the address has a character a host name cannot hold");
            }
    url.host = host;
    url.port = url.scheme == "https" ? 443 : 80;
    if (hasPort) {
        int n = 0;
        for (char c : port) {
            // Testing n before it grows keeps the int from overflowing, however many digits
            // follow. "70000" passes the loop and is refused by the range check below; a sixth
            // digit is refused here.
            if (!std::isdigit(static_cast<unsigned char>(c)) || n > 65535) {
                return refuse(why, "the address has a bad port");
            }
            n = n * 10 + (c - '0');
        }
        // A colon with nothing after it counts as a bad port and does not fall back to the
        // scheme's default.
        if (port.empty() || n < 1 || n > 65535) {
            return refuse(why, "the address has a bad port");
        }
        url.port = n;
    }
    rest = rest.substr(0, rest.find('#'));
    // Not `"/" + std::string(rest)`: GCC 12 sees a false overlap in that and warns (-Wrestrict).
    url.target = std::string(rest);
    if (url.target.empty() || url.target.front() != '/') url.target.insert(url.target.begin(), '/');
    return url;
}

namespace {

Response perform(httplib::Client& client, const std::string& target) {
    Response out;
    // The body is taken piece by piece so that a server that never stops talking is cut off at the cap
    // instead of filling the phone's memory.
    bool tooLong = false;
    httplib::Result result = client.Get(target, [&](const char* data, std::size_t length) {
        // The check comes before the append, so the body never exceeds the cap: exactly 1048576
        // bytes pass, one more stops the transfer.
        if (out.body.size() + length > kMaxBodyBytes) {
            tooLong = true;
            return false;
        }
        out.body.append(data, length);
        return true;
    });
    // Returning false from the receiver also makes the result a failure, so this test must come
    // first or the size message would be lost behind a general one.
    if (tooLong) {
        out.body.clear();
        out.error = "the answer is longer than " + std::to_string(kMaxBodyBytes) + " bytes";
        return out;
    }
    if (!result) {
        out.body.clear();
        out.error = "request failed: " + httplib::to_string(result.error());
        return out;
    }
    out.status = result->status;
    // An answer outside 2xx keeps its status and whatever body arrived, so a caller can read both
    // beside the error.
    if (out.status < 200 || out.status > 299) out.error = "HTTP status " + std::to_string(out.status);
    return out;
}

std::unique_ptr<httplib::Client> makeClient(const Url& url, std::chrono::milliseconds timeout) {
    auto client = std::make_unique<httplib::Client>(url.scheme + "://" + url.host + ":" + std::to_string(url.port));
    client->set_connection_timeout(timeout);
    client->set_read_timeout(timeout);
    client->set_write_timeout(timeout);
    client->set_follow_location(true);
    return client;
}

}  // namespace

Response get(std::string_view address, std::chrono::milliseconds timeout) {
    std::string why;
    std::optional<Url> url = parseUrl(address, &why);
    if (!url) return {0, {}, "bad address: " + why};
    try {
        auto client = makeClient(*url, timeout);
        if (!client->is_valid()) return {0, {}, "request failed: the client could not be set up"};
        return perform(*client, url->target);
    } catch (const std::exception& e) {
        return {0, {}, std::string("request failed: ") + e.what()};
    } catch (...) {
        return {0, {}, "request failed"};
    }
}

std::optional<nlohmann::json> parseJson(std::string_view text, std::string* error) {
    std::string why;
    std::optional<nlohmann::json> doc = parseJsonBounded(text, kJsonMaxDepth, why);
    if (!doc && error) *error = std::move(why);
    return doc;
}

// Shared by the handle and the request's thread, so whichever lets go last frees it. The client
// and target are set before the thread starts; the response may be read only after done is seen as
// true.
struct Pending::State {
    std::unique_ptr<httplib::Client> client;
    std::string target;
    std::atomic<bool> done{false};
    std::atomic<bool> abandoned{false};
    Response response;
};

namespace {
std::atomic<Feed*> gFeed{nullptr};
std::atomic<std::uint64_t> gRequests{0};
}  // namespace

void setFeed(Feed* feed) { gFeed.store(feed); }

// The number is taken before anything can fail, so a malformed address uses one up too and later
// requests keep the same numbers in a replay. The first request is 1; 0 belongs to a default-made
// handle.
Pending::Pending(std::string_view address, std::chrono::milliseconds timeout)
    : state_(std::make_shared<State>()), number_(++gRequests) {
    // No thread starts here and done stays false for good; the answer can only come from the
    // feed's seen().
    if (Feed* feed = gFeed.load(); feed && !feed->useNetwork(number_)) return;
    auto finish = [this](Response r) {
        state_->response = std::move(r);
        state_->done.store(true, std::memory_order_release);
    };
    std::string why;
    std::optional<Url> url = parseUrl(address, &why);
    if (!url) {
        finish({0, {}, "bad address: " + why});
        return;
    }
    try {
        state_->client = makeClient(*url, timeout);
        state_->target = url->target;
        // The thread keeps its own share of the state, so an abandoned request finishes harmlessly.
        std::thread([state = state_] {
            Response r;
            // The flag is read once, before the transfer starts. A request dropped later still
            // runs to its end, and its response goes away with the state.
            if (state->abandoned.load()) r.error = "abandoned";
            else
                try {
                    r = perform(*state->client, state->target);
                } catch (const std::exception& e) {
                    r.error = std::string("request failed: ") + e.what();
                } catch (...) {
                    r.error = "request failed";
                }
            state->response = std::move(r);
            // The release store pairs with the acquire load in seen(), so a reader that sees done
            // also sees the complete response. The response must not be touched after this.
            state->done.store(true, std::memory_order_release);
        }).detach();
    } catch (const std::exception& e) {
        finish({0, {}, std::string("request failed: ") + e.what()});
    }
}

Pending& Pending::operator=(Pending&& other) noexcept {
    // Without this test, assigning a handle to itself would abandon its own request.
    if (this != &other) {
        abandon();
        state_ = std::move(other.state_);
        number_ = other.number_;
    }
    return *this;
}

Pending::~Pending() { abandon(); }

void Pending::abandon() {
    if (!state_ || state_->done.load(std::memory_order_acquire)) return;
    // Not client->stop(): while connecting, the client holds a lock that stop() waits for, which
    // would stall the frame up to the timeout. The thread runs out on its own instead.
    state_->abandoned.store(true);
}

const Response* Pending::seen() const {
    if (!state_) return nullptr;
    // The pointer leads into the shared state, so it holds only while this handle keeps that
    // state. With a feed set, the feed may hold back a finished answer or supply one the network
    // never gave.
    const Response* network = state_->done.load(std::memory_order_acquire) ? &state_->response : nullptr;
    Feed* feed = gFeed.load();
    return feed ? feed->seen(number_, network) : network;
}

bool Pending::done() const { return seen() != nullptr; }

const Response& Pending::response() const {
    static const Response notFinished{0, {}, "not finished"};
    const Response* r = seen();
    return r ? *r : notFinished;
}

void Requests::get(std::string_view address, std::chrono::milliseconds timeout, Done done) {
    pending_.push_back({Pending(address, timeout), std::move(done)});
}

int Requests::update() {
    // Completions may start new requests, so finished entries are taken out before any runs.
    std::vector<Entry> finished;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->request.done()) {
            // Moving leaves the old handle without a state, so erasing it or assigning over it
            // abandons nothing.
            finished.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Entry& e : finished) {
        if (!e.done) continue;
        try {
            // The response belongs to the entry, which is gone once update returns; a completion
            // that needs it longer must copy it.
            e.done(e.request.response());
        } catch (const std::exception& ex) {
            log::error("http: a request's completion failed: ", ex.what());
        } catch (...) {
            log::error("http: a request's completion failed");
        }
    }
    // Requests without a callback are counted too.
    return static_cast<int>(finished.size());
}

}  // namespace silk::http
