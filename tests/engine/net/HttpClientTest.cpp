/*
 * Runs HttpClient against a real HTTP server on the loopback address, so no outside network is
 * needed. The server answers on its own threads, while the test thread steps the engine's world,
 * which is what delivers finished replies to their callbacks. A test therefore starts a request,
 * pumps frames until its callback sets a flag, and then checks what arrived. Other cases cover
 * escaping, refused schemes, a failed connection, the limit on requests in flight and shutting
 * down while replies are outstanding.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Engine.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// A loopback server on a free port, run on its own thread for one test.
class LocalServer {
public:
    // Binding comes first so that the port is known before the thread starts. The wait at the end
    // makes sure the server is running before a test sends a request or the destructor calls
    // stop().
    LocalServer() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        // listen_after_bind() returns only once the server is stopped, so joining first would
        // block for good.
        server_.stop();
        thread_.join();
    }
    httplib::Server& server() { return server_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Pumps frames (the world's frame-end hook runs pump()) until `done` or the limit.
template <class Pred> bool pumpUntil(Engine& engine, Pred done, std::chrono::milliseconds limit) {
    // A deadline on the steady clock, so a reply that never comes fails the test instead of
    // hanging it.
    auto end = Clock::now() + limit;
    while (!done() && Clock::now() < end) {
        engine.world().step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asks once more, so a reply delivered by the very last step still counts.
    return done();
}

// Escaping works byte by byte: a space becomes %20, and a two-byte UTF-8 character becomes two
// escapes, %C3%A9.
TEST(HttpClient, EscapesAllButUnreservedCharacters) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"RU", "RU"},     {"a b&c", "a%20b%26c"}, {"x=1?y/#", "x%3D1%3Fy%2F%23"},
        {"-._~", "-._~"}, {"\xC3\xA9", "%C3%A9"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpClient::escape(c.in), c.out) << c.in;
}

TEST(HttpClient, DeliversTheReplyOnThePumpingThread) {
    LocalServer local;
    std::string query;
    local.server().Get("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        // The target as it was sent, still escaped, which shows that the client neither decodes
        // the URL nor escapes it a second time.
        query = req.target;
        res.set_content("fine", "text/plain");
    });
    Engine engine;
    HttpClient client(engine);
    HttpResponse got;
    std::thread::id callbackThread;
    // A plain bool is enough, because the callback runs on this thread, inside the world step.
    bool done = false;
    ASSERT_TRUE(client.get(local.url("/collect?v=1&cd=a%20b%26c"), [&](const HttpResponse& r) {
        got = r;
        callbackThread = std::this_thread::get_id();
        done = true;
    }));
    ASSERT_TRUE(pumpUntil(
        engine, [&] { return done; }, std::chrono::seconds(5)));
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "fine");
    EXPECT_EQ(query, "/collect?v=1&cd=a%20b%26c");
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST(HttpClient, RefusesOtherSchemesAndReportsAnUnreachableServer) {
    Engine engine;
    HttpClient client(engine, {.maxInFlight = 4, .timeoutMs = 2000, .connectTimeoutMs = 1000});
    // Refused at once by the return value; there is no callback to wait for.
    EXPECT_FALSE(client.get("file:///etc/passwd"));
    EXPECT_FALSE(client.get("ftp://127.0.0.1/x"));

    // A port nobody listens on: bind one, note it, close it.
    int port;
    {
        httplib::Server probe;
        port = probe.bind_to_any_port("127.0.0.1");
    }
    bool done = false;
    HttpResponse got;
    // The request itself is accepted, since the failure is only found when connecting. It then
    // arrives through the callback, with ok false and an error text.
    ASSERT_TRUE(
        client.get("http://127.0.0.1:" + std::to_string(port) + "/collect", [&](const HttpResponse& r) {
            got = r;
            done = true;
        }));
    ASSERT_TRUE(pumpUntil(
        engine, [&] { return done; }, std::chrono::seconds(5)));
    EXPECT_FALSE(got.ok);
    EXPECT_FALSE(got.error.empty());
}

// A server that answers only after 5 s: frames go on, requests beyond the bound are
// dropped with a line, and shutting down does not wait for the replies.
TEST(HttpClient, SlowServerNeverHoldsAFrameAndTheBoundHolds) {
    LocalServer local;
    // Atomic because the handlers read it on the server's threads while the test sets it.
    std::atomic<bool> release{false};
    local.server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        // 500 waits of 10 ms make the 5 s, cut short once `release` is set.
        for (int i = 0; i < 500 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("late", "text/plain");
    });
    Engine engine;
    // Held by pointer so that the test can destroy the client midway and time it.
    auto client =
        std::make_unique<HttpClient>(engine, HttpClientOptions{.maxInFlight = 3, .timeoutMs = 10000});
    // Every line as written (the log itself keeps a repeated warning once, with its count).
    std::vector<std::string> written;
    engine.log().addSink([&](const LogLine& line) { written.push_back(line.text); });
    int accepted = 0;
    // No frame is stepped and no reply is due within the loop, so the first 3 requests keep their
    // places and the other 7 are dropped.
    for (int i = 0; i < 10; ++i)
        accepted += client->get(local.url("/slow")) ? 1 : 0;
    EXPECT_EQ(accepted, 3);
    EXPECT_LE(client->inFlight(), 3u);
    int dropLines = 0;
    for (const auto& text : written)
        if (text.find("HTTP request dropped") != std::string::npos) {
            ++dropLines;
            EXPECT_EQ(text.find("127.0.0.1"), std::string::npos) << "the address stays out of the log";
        }
    EXPECT_EQ(dropLines, 7);

    // Keeps the longest single step, as an average over 30 frames could hide one that blocked.
    auto worst = Clock::duration::zero();
    for (int frame = 0; frame < 30; ++frame) {
        auto start = Clock::now();
        engine.world().step(1.0f / 60.0f);
        worst = std::max(worst, Clock::now() - start);
    }
    EXPECT_LT(worst, std::chrono::milliseconds(50)) << "a frame never waits on the network";

    auto start = Clock::now();
    // Destroys the client while its accepted requests are still unanswered; waiting for them would
    // take up to 5 s, well over the limit of 1 s.
    client.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    // Lets the handlers leave their loop early instead of sleeping out the 5 s.
    release = true;
}

} // namespace
} // namespace engine
