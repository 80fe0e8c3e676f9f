#pragma once

#include "engine/core/FrameSystems.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Engine;

struct HttpClientOptions {
    // Requests queued or in flight at once; one more is dropped with a log line.
    size_t maxInFlight = 8;
    // Connect plus transfer, per request.
    long timeoutMs = 5000;
    long connectTimeoutMs = 3000;
};

struct HttpResponse {
    bool ok = false;   // a reply arrived (any status)
    long status = 0;   // HTTP status code, 0 when no reply
    std::string body;  // reply body (cut at 64 KiB)
    std::string error; // why no reply arrived
};

// GET requests sent off the main thread on one worker that drives libcurl's multi
// interface. get() never blocks: the request is queued, and its callback runs on the
// thread that calls pump() (the main thread, once per frame) after the reply or the
// failure. Nothing is kept for later or retried. Requests beyond maxInFlight are
// dropped with one log line, so a dead server can never grow the queue.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    explicit HttpClient(Engine& engine);
    HttpClient(Engine& engine, HttpClientOptions options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a GET of `url` (http or https only). False when refused: another scheme,
    // too many requests in flight, or the client shutting down.
    bool get(const std::string& url, Callback callback = {});

    // Runs the callbacks of finished requests. Called by the world at every frame end.
    void pump();

    // Requests queued or running, not yet handed back by pump().
    size_t inFlight() const { return inFlight_.load(); }
    const HttpClientOptions& options() const { return options_; }

    // Percent-encodes every byte except the unreserved characters of RFC 3986
    // (letters, digits, "-", ".", "_", "~"): a space becomes %20, "&" %26.
    static std::string escape(std::string_view text);

private:
    friend struct HttpFetchReply; // the browser build's fetch callback
    struct Request;
    struct Done;
    // The rules both transports apply before a request is queued: http or https only, not
    // while stopping, at most maxInFlight at once. False, with the reason logged, otherwise.
    bool admits(std::string_view url);
    void run();
    void wake();

    Engine& engine_;
    HttpClientOptions options_;
    // The world's frame-end hook outlives nothing: it checks this flag first.
    std::shared_ptr<bool> alive_;
    // Its slot in the frame order, unbound when this goes.
    FrameSystems::Binding frame_;

    std::mutex mutex_;
    std::deque<std::unique_ptr<Request>> queue_;
    std::vector<std::unique_ptr<Done>> done_;
    std::atomic<size_t> inFlight_{0};
    std::atomic<bool> stopping_{false};
    void* multi_ = nullptr; // CURLM*; made before the worker starts, freed after it ends
    std::thread worker_;
};

} // namespace engine
