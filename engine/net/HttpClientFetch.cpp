// The browser's HttpClient: each GET is handed to the page's fetch, which calls back
// on the main thread; pump() then runs the callbacks at the frame end, as the desktop
// client's worker thread would have it.
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace engine {

namespace {

constexpr size_t MaxBody = 64 * 1024;

} // namespace

struct HttpClient::Request {
    HttpClient* client = nullptr;
    std::weak_ptr<bool> alive; // the client may be gone when the reply comes
    Callback callback;
};

struct HttpClient::Done {
    Callback callback;
    HttpResponse response;
};

// The fetch's callback, for the reply or the failure alike.
struct HttpFetchReply {
    static void finished(emscripten_fetch_t* fetch) {
        std::unique_ptr<HttpClient::Request> request(static_cast<HttpClient::Request*>(fetch->userData));
        HttpResponse response;
        response.status = fetch->status;
        response.ok = fetch->status != 0;
        if (response.ok && fetch->data)
            response.body.assign(fetch->data,
                                 std::min<size_t>(static_cast<size_t>(fetch->numBytes), MaxBody));
        if (!response.ok)
            response.error = fetch->statusText[0] ? fetch->statusText : "no reply (network error or blocked)";
        emscripten_fetch_close(fetch);
        auto alive = request->alive.lock();
        if (!alive || !*alive) return;
        auto done = std::make_unique<HttpClient::Done>();
        done->callback = std::move(request->callback);
        done->response = std::move(response);
        request->client->done_.push_back(std::move(done));
    }
};

HttpClient::HttpClient(Engine& engine) : HttpClient(engine, HttpClientOptions{}) {}

HttpClient::HttpClient(Engine& engine, HttpClientOptions options)
    : engine_(engine), options_(options), alive_(std::make_shared<bool>(true)) {
    std::weak_ptr<bool> alive = alive_;
    frame_ = engine_.world().systems().bind("http", [this, alive](float) {
        if (auto a = alive.lock(); a && *a) pump();
    });
}

HttpClient::~HttpClient() {
    *alive_ = false;
    stopping_ = true;
}

void HttpClient::wake() {}
void HttpClient::run() {}

bool HttpClient::get(const std::string& url, Callback callback) {
    if (!admits(url)) return false;
    auto request = std::make_unique<Request>();
    request->client = this;
    request->alive = alive_;
    request->callback = std::move(callback);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options_.timeoutMs);
    attr.onsuccess = HttpFetchReply::finished;
    attr.onerror = HttpFetchReply::finished;
    attr.userData = request.release();
    ++inFlight_;
    emscripten_fetch(&attr, url.c_str());
    return true;
}

void HttpClient::pump() {
    std::vector<std::unique_ptr<Done>> done;
    done.swap(done_);
    for (auto& d : done) {
        --inFlight_;
        if (d->callback) d->callback(d->response);
    }
}

} // namespace engine
