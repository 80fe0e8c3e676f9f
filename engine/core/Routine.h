#pragma once

#include "engine/core/RoutineHandle.h"
#include "engine/platform/Coroutine.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// What a suspended routine waits for before it is resumed.
struct WaitRequest {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Until, Routine };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> condition;
    std::shared_ptr<const RoutineStatus> awaited; // Kind::Routine
};

// A timed routine: a C++20 coroutine that the world's routine scheduler
// resumes once per frame when what it waits for has come. Write one as a
// member function returning Routine and start it with Component::startRoutine.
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

struct RoutineAwaiter {
    std::shared_ptr<const RoutineStatus> awaited;
    bool await_ready() const noexcept { return !awaited || !RoutineHandle::stillRuns(awaited->state); }
    void await_suspend(Routine::Handle h) { h.promise().wait = {WaitRequest::Kind::Routine, 0, {}, awaited}; }
    RoutineState await_resume() const noexcept { return awaited ? awaited->state : RoutineState::Stopped; }
};
} // namespace detail

// Waits until another routine has ended, and yields how it ended:
// `co_await startRoutine(Walk());`. An ended routine (or an empty handle)
// does not wait at all; otherwise the wait ends in the frame the other ends.
inline detail::RoutineAwaiter operator co_await(const RoutineHandle& routine) {
    return {routine.status()};
}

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
