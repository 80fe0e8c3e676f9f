/*
 * Runs a real HTTP server on its own thread for the lifetime of the object. Handlers run on server
 * threads while the test reads the hits, so both sides take the mutex and the test gets a copy.
 */
#pragma once

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// An HTTP server on a free loopback port for one test, recording the requests to
// "/collect" it answered.
class LocalHttpServer {
public:
    LocalHttpServer() {
        server_.Get("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            hits_.push_back(req);
            res.set_content("", "image/gif");
        });
        // Binding before the thread starts makes the port known to endpoint().
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Returns only once the server accepts requests.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalHttpServer() {
        // Ends listen_after_bind, without which join would wait forever.
        server_.stop();
        thread_.join();
    }
    httplib::Server& server() { return server_; }
    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<httplib::Request> hits() {
        std::lock_guard lock(mutex_);
        return hits_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<httplib::Request> hits_;
};

} // namespace test_support
