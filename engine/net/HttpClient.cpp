/*
 * Runs GET requests on a worker thread and hands the results back to the thread that calls pump().
 * get() puts a request in queue_, the worker attaches it to libcurl's multi handle, and the
 * outcome returns through done_, where pump() picks it up and runs its callback. mutex_ guards
 * both containers, while inFlight_ and stopping_ are atomics read without it. The destructor joins
 * the worker before it frees the multi handle.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Engine.h"
#include "engine/core/World.h"

#include <curl/curl.h>

#include <algorithm>

#include <string_view>

namespace engine {

namespace {

constexpr size_t MaxBody = 64 * 1024;

// curl_global_init is not thread-safe; every client calls it from the main thread
// before its worker starts, and libcurl counts the calls.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// Reports the whole chunk as taken even when the body is full, because libcurl fails a transfer
// whose write callback returns a smaller count. With 65,000 bytes stored and 1,000 arriving, 536
// are appended and 1,000 returned.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t n = size * count;
    if (body->size() < MaxBody) body->append(data, std::min(n, MaxBody - body->size()));
    return n;
}

} // namespace

// The easy handle keeps raw pointers to this object and its body, so it must stay at one address
// until the handle is cleaned up; moving the unique_ptr between containers is fine.
struct HttpClient::Request {
    std::string url;
    Callback callback;
    std::string body;
    CURL* easy = nullptr;
};

struct HttpClient::Done {
    Callback callback;
    HttpResponse response;
};

HttpClient::HttpClient(Engine& engine) : HttpClient(engine, HttpClientOptions{}) {}

HttpClient::HttpClient(Engine& engine, HttpClientOptions options)
    : engine_(engine), options_(options), alive_(std::make_shared<bool>(true)) {
    static CurlGlobal global;
    multi_ = curl_multi_init();
    std::weak_ptr<bool> alive = alive_;
    frame_ = engine_.world().systems().bind("http", [this, alive](float) {
        if (auto a = alive.lock(); a && *a) pump();
    });
    // Started last, since run() uses multi_ at once.
    worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    *alive_ = false;
    // Set before the wake-up, so the worker leaves its poll and finds the flag already true.
    stopping_ = true;
    wake();
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::wake() {
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

bool HttpClient::get(const std::string& url, Callback callback) {
    if (!admits(url)) return false;
    auto request = std::make_unique<Request>();
    request->url = url;
    request->callback = std::move(callback);
    ++inFlight_;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(request));
    }
    wake();
    return true;
}

void HttpClient::pump() {
    std::vector<std::unique_ptr<Done>> done;
    {
        std::lock_guard lock(mutex_);
        // Taking the list out under the lock lets callbacks run without it; one that calls get()
        // would otherwise lock mutex_ twice.
        done.swap(done_);
    }
    for (auto& d : done) {
        // Lowered before the callback, so a follow-up get() from inside it can use the freed slot:
        // at 8 of 8, it sees 7.
        --inFlight_;
        if (d->callback) d->callback(d->response);
    }
}

void HttpClient::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Request>> running;
    auto finish = [&](Request* request, HttpResponse response) {
        auto done = std::make_unique<Done>();
        done->callback = std::move(request->callback);
        done->response = std::move(response);
        std::lock_guard lock(mutex_);
        done_.push_back(std::move(done));
    };
    while (!stopping_) {
        std::deque<std::unique_ptr<Request>> incoming;
        {
            std::lock_guard lock(mutex_);
            incoming.swap(queue_);
        }
        for (auto& request : incoming) {
            CURL* easy = curl_easy_init();
            if (!easy) {
                finish(request.get(), {false, 0, {}, "out of memory"});
                continue;
            }
            curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            // Keeps libcurl from using signals for timeouts, which do not mix with threads.
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            // A name look-up runs on a thread of libcurl's own that cannot be stopped; ending a
            // request (a timeout, or the client shutting down when the game quits) would wait for it
            // to give up, many seconds with a name server that never answers. Left alone instead, it
            // ends by itself, or with the process.
            curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.timeoutMs);
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request->body);
            curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
            request->easy = easy;
            curl_multi_add_handle(multi, easy);
            running.push_back(std::move(request));
        }
        int active = 0;
        curl_multi_perform(multi, &active);
        while (CURLMsg* msg = curl_multi_info_read(multi, &active)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Request* request = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
            HttpResponse response;
            // An HTTP error status still counts as a reply: a 404 gives ok = true and status 404.
            if (msg->data.result == CURLE_OK) {
                response.ok = true;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &response.status);
                response.body = std::move(request->body);
            } else {
                response.error = curl_easy_strerror(msg->data.result);
            }
            curl_multi_remove_handle(multi, msg->easy_handle);
            curl_easy_cleanup(msg->easy_handle);
            request->easy = nullptr;
            finish(request, std::move(response));
            std::erase_if(running, [&](const auto& r) { return r.get() == request; });
        }
        // Sleeps until a socket is ready, wake() is called or 100 ms pass.
        if (!stopping_) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // Transfers cut off by shutdown are released without running their callbacks.
    for (auto& request : running) {
        curl_multi_remove_handle(multi, request->easy);
        curl_easy_cleanup(request->easy);
    }
}

} // namespace engine
