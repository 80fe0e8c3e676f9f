#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine waits for before it is resumed.
struct WaitRequest {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Until };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> condition;
};

// A timed routine: a C++20 coroutine that the world resumes once per frame
// when what it waits for has come. Write one as a member function returning
// Routine and start it with Component::startRoutine.
class Routine {
public:
    struct promise_type {
        WaitRequest wait;
        std::exception_ptr failure;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
};
} // namespace detail

// Waits the given seconds of game time; stands still while the time scale is 0.
// A wait of 0 (or less) resumes on the next frame.
inline detail::WaitAwaiter Seconds(double s) {
    return {{WaitRequest::Kind::GameSeconds, s, {}}};
}
// Waits the given seconds of real (unscaled) time.
inline detail::WaitAwaiter RealSeconds(double s) {
    return {{WaitRequest::Kind::RealSeconds, s, {}}};
}
// Resumes on the next frame.
inline detail::WaitAwaiter NextFrame() {
    return {{WaitRequest::Kind::NextFrame, 0, {}}};
}
// Resumes on the first later frame on which the condition holds.
inline detail::WaitAwaiter Until(std::function<bool()> condition) {
    return {{WaitRequest::Kind::Until, 0, std::move(condition)}};
}

} // namespace engine
