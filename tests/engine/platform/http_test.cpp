/*
 * Runs the HTTP client against a cpp-httplib server on a loopback port, and the address parser
 * against tables of good and bad addresses. Each HttpTest case gets a new server, whose handlers
 * run on other threads while the test thread calls get, or starts a Pending or a Requests entry
 * and polls it until it is done. The handler for /slow shares release_ with the test thread under
 * mutex_ and holds its answer back until TearDown sets it. The handlers have to be registered and
 * the port bound before the listening thread starts.
 */
#include "engine/platform/http.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace silk::http {
namespace {

using namespace std::chrono_literals;
// Limit for requests the loopback server is expected to answer well within it; the /slow tests
// pass limits of their own.
constexpr auto kTimeout = 200ms;

// A loopback server with the answers a remote configuration can give, good and bad.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Get("/string", [](const auto&, auto& res) { res.set_content(R"({"RealName":"1"})", "application/json"); });
        server_.Get("/number", [](const auto&, auto& res) { res.set_content(R"({"RealName":1})", "application/json"); });
        server_.Get("/zero", [](const auto&, auto& res) { res.set_content(R"({"RealName":"0"})", "application/json"); });
        server_.Get("/bad", [](const auto&, auto& res) { res.set_content("RealName=1", "text/plain"); });
        server_.Get("/query", [](const auto& req, auto& res) { res.set_content(req.get_param_value("v"), "text/plain"); });
        // Talks for ever, the way a broken or hostile server can.
        server_.Get("/endless", [](const auto&, auto& res) {
            // The provider is called again as long as it returns true, and it never marks the
            // stream as done, so this ends only when a write fails, as it does once the client has
            // hung up.
            res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
                static const std::string piece(64 * 1024, 'x');
                return sink.write(piece.data(), piece.size());
            });
        });
        // Exactly as long as the cap allows, to check the limit from the side that still passes.
        server_.Get("/cap", [](const auto&, auto& res) { res.set_content(std::string(kMaxBodyBytes, 'y'), "text/plain"); });
        // Holds its answer until the test is over, well past any client timeout.
        server_.Get("/slow", [this](const auto&, auto& res) {
            std::unique_lock lock(mutex_);
            // The predicate is tested under the lock, so a release that comes before the wait is
            // not missed and a spurious wakeup does not end it. The 5 s bound lets the handler
            // thread finish even without a release.
            released_.wait_for(lock, 5s, [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        // listen_after_bind blocks until stop(), so it needs its own thread. The loop below keeps
        // a test from sending requests before the server runs.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        {
            std::lock_guard lock(mutex_);
            // Set before stop() and join(): the listening thread waits for running handlers, and
            // one still held in /slow would delay the end of the test by up to 5 s.
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Has no deadline of its own and relies on the request's timeout to end the loop. The result
    // is a reference, so p has to outlive its use.
    static const Response& wait(Pending& p) {
        while (!p.done()) std::this_thread::sleep_for(1ms);
        return p.response();
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

// A port nobody listens on: bound for a moment, then given back.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which makes bind pick a free one; getsockname then reads back which it
    // was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

TEST_F(HttpTest, AnswersOfTheRemoteConfiguration) {
    struct Case {
        const char* path;
        int status;
        bool ok;
        const char* realName;  // the member as JSON text; nullptr when the body is no JSON
    };
    const Case cases[] = {
        {"/string", 200, true, "\"1\""},
        {"/number", 200, true, "1"},
        {"/zero", 200, true, "\"0\""},
        {"/bad", 200, true, nullptr},
        {"/missing", 404, false, nullptr},
    };
    for (const Case& c : cases) {
        Response r = get(url(c.path), kTimeout);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.ok(), c.ok) << c.path << ": " << r.error;
        // The 404 row stops here, since there is no configuration to parse. The /bad row goes on:
        // as HTTP it succeeded, and only parseJson turns it down.
        if (!r.ok()) continue;
        std::string error;
        std::optional<nlohmann::json> doc = parseJson(r.body, &error);
        EXPECT_EQ(doc.has_value(), c.realName != nullptr) << c.path;
        // dump() keeps the JSON type visible: the string comes out as "1" with its quotes, the
        // number as a bare 1.
        if (doc) EXPECT_EQ(doc->at("RealName").dump(), c.realName) << c.path;
        else EXPECT_NE(error, "") << c.path;
    }
}

TEST_F(HttpTest, AnAnswerPastTheCapIsCutOffAndRefused) {
    // The body has no end, so it is the cap that finishes this call. What had arrived by then is
    // not handed out.
    Response endless = get(url("/endless"), kTimeout);
    EXPECT_FALSE(endless.ok());
    EXPECT_EQ(endless.error, "the answer is longer than " + std::to_string(kMaxBodyBytes) + " bytes");
    EXPECT_TRUE(endless.body.empty());
    Response atCap = get(url("/cap"), kTimeout);
    EXPECT_TRUE(atCap.ok()) << atCap.error;
    EXPECT_EQ(atCap.body.size(), kMaxBodyBytes);
}

TEST_F(HttpTest, NotFoundKeepsStatusAndNamesItInTheError) {
    // No handler is registered for this path, so httplib answers 404 by itself.
    Response r = get(url("/missing"), kTimeout);
    EXPECT_EQ(r.error, "HTTP status 404");
}

TEST_F(HttpTest, NoAnswerIsAnErrorNotAHang) {
    Response refused = get("http://127.0.0.1:" + std::to_string(closedPort()) + "/", kTimeout);
    // Status 0 means that no HTTP answer arrived at all, unlike the 404 above.
    EXPECT_EQ(refused.status, 0);
    EXPECT_NE(refused.error.find("request failed"), std::string::npos) << refused.error;

    // The handler holds on far longer than 100 ms, so the client's own timeout has to end this.
    Response slow = get(url("/slow"), 100ms);
    EXPECT_EQ(slow.status, 0);
    EXPECT_NE(slow.error.find("request failed"), std::string::npos) << slow.error;
}

TEST_F(HttpTest, HttpsToAPlainServerFailsCleanly) {
    // The port speaks plain HTTP only, so the TLS handshake cannot complete and no status is ever
    // read.
    Response r = get("https://127.0.0.1:" + std::to_string(port_) + "/string", kTimeout);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, 0);
}

TEST_F(HttpTest, QueryReachesTheServerAndFragmentStaysHome) {
    // The handler echoes v, so the body shows that the query arrived and that #part is not taken
    // for a piece of the value.
    EXPECT_EQ(get(url("/query?v=42#part"), kTimeout).body, "42");
}

TEST_F(HttpTest, PendingCompletesWithTheSameAnswer) {
    Pending p(url("/number"), kTimeout);
    EXPECT_TRUE(p.started());
    const Response& r = wait(p);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.body, R"({"RealName":1})");

    // The finished state moves along with the request. A Pending that was never given an address
    // is not done, so a loop that waits for done() must not be used on one.
    Pending moved = std::move(p);
    EXPECT_TRUE(moved.done());
    EXPECT_FALSE(Pending().done());
    EXPECT_EQ(Pending().response().error, "not finished");
}

TEST_F(HttpTest, PendingWithABadAddressIsDoneAtOnce) {
    Pending p("ftp://127.0.0.1/", kTimeout);
    // Asserted without waiting: a refused address counts as finished from construction on, so a
    // caller that polls sees the error on its first look.
    ASSERT_TRUE(p.done());
    EXPECT_NE(p.response().error.find("bad address"), std::string::npos);
}

TEST_F(HttpTest, AbandonedRequestEndsHarmlessly) {
    { Pending p(url("/slow"), 2s); }
    Pending replaced(url("/slow"), 2s);
    // Move assignment drops a request still under way, as the block above does through the
    // destructor. The answer read next must belong to the new request.
    replaced = Pending(url("/string"), kTimeout);
    EXPECT_EQ(wait(replaced).body, R"({"RealName":"1"})");
}

TEST_F(HttpTest, RequestsRunTheirCompletionsOnTheUpdatingThread) {
    log::setEcho(false);
    log::Capture log;
    Requests requests;
    std::vector<std::string> bodies;
    const auto self = std::this_thread::get_id();
    bool sameThread = true;
    requests.get(url("/string"), kTimeout, [&](const Response& r) {
        sameThread &= std::this_thread::get_id() == self;
        bodies.push_back(r.body);
    });
    requests.get(url("/missing"), kTimeout, [&](const Response& r) {
        sameThread &= std::this_thread::get_id() == self;
        bodies.push_back(r.error);
        // An exception from a completion must not leave update() or keep the others from running;
        // it ends up in the log, checked below.
        throw std::runtime_error("handler broke");
    });
    // A request without a completion is allowed, and still counts in active() and in what update()
    // returns.
    requests.get(url("/zero"), kTimeout, nullptr);
    EXPECT_EQ(requests.active(), 3u);
    int ran = 0;
    while (requests.active() > 0) {
        // Completions run inside this call, which is why the lambdas can touch bodies and
        // sameThread without a lock. The sum reaches 3 with the throwing and the empty one
        // included.
        ran += requests.update();
        std::this_thread::sleep_for(1ms);
    }
    log::setEcho(true);
    EXPECT_EQ(ran, 3);
    EXPECT_TRUE(sameThread);
    // The answers may arrive in either order. Sorted, "HTTP" comes before "{" because H has the
    // lower character code.
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"HTTP status 404", R"({"RealName":"1"})"}));
    EXPECT_TRUE(log.contains(log::Level::Error, "handler broke"));
}

TEST(HttpUrl, AcceptsOnlyWellFormedWebAddresses) {
    struct Good {
        const char* address;
        const char* scheme;
        const char* host;
        int port;
        const char* target;
    };
    // The rows cover what the parser fills in or changes: ports 80 and 443 by scheme, a lower-case
    // scheme, "/" for a missing path, even before a bare query, and a dropped fragment. An IPv6
    // host keeps its brackets.
    const Good good[] = {
        {"http://example.com", "http", "example.com", 80, "/"},
        {"HTTPS://example.com/privacy.html", "https", "example.com", 443, "/privacy.html"},
        {"http://127.0.0.1:8080/config?x=1#top", "http", "127.0.0.1", 8080, "/config?x=1"},
        {"http://host?only=query", "http", "host", 80, "/?only=query"},
        {"https://[::1]:8443/a", "https", "[::1]", 8443, "/a"},
    };
    for (const Good& g : good) {
        std::string why;
        std::optional<Url> u = parseUrl(g.address, &why);
        // An assertion, not an expectation, because u is dereferenced right after.
        ASSERT_TRUE(u) << g.address << ": " << why;
        EXPECT_EQ(u->scheme, g.scheme);
        EXPECT_EQ(u->host, g.host);
        EXPECT_EQ(u->port, g.port);
        EXPECT_EQ(u->target, g.target);
    }
    // Ports 0 and 65536 lie just outside the valid 1 to 65535. Other rows have an empty or
    // malformed host, a user name, a control character, or a scheme other than http and https.
    const char* bad[] = {
        "", "example.com", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/",
        "http://", "http:///path", "http://user:pw@example.com/", "http://exa mple.com/",
        "http://example.com/\n", "http://example.com:/", "http://example.com:0/", "http://example.com:65536/",
        "http://example.com:80x/", "http://[::1/", "http://[]/", "http://[::1]x/", "http://ex;ample.com/",
        "http://例子.com/", "https://example.com/\x01",
    };
    for (const char* b : bad) {
        std::string why;
        EXPECT_FALSE(parseUrl(b, &why)) << b;
        EXPECT_NE(why, "") << b;
    }
    // get reports a refused address in its error, with the parser's reason after the prefix.
    EXPECT_NE(get("file:///etc/passwd", kTimeout).error.find("bad address: only http and https"), std::string::npos);
}

}  // namespace
}  // namespace silk::http
