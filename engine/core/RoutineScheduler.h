#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineHandle.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Log;
struct Time;

// Runs the timed routines of one world. Each routine belongs to a component
// and stops for good when the component's object is deactivated or destroyed.
// A routine runs at once up to its first wait; then it is resumed once a
// frame, after the components' update, when what it waits for has come.
//
// Delayed invokes are routines too, kept apart so that cancelling them leaves
// the component's other routines running, and stopping those leaves the
// invokes pending.
class RoutineScheduler {
public:
    RoutineScheduler(const Time& time, Log& log);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts `routine` for `owner`. On an inactive or dying object nothing runs:
    // a warning is logged and the handle reads Stopped.
    RoutineHandle start(Component& owner, Routine routine);
    // Starts the routine of a delayed invoke of `operation` (see Component::invoke).
    RoutineHandle startInvoke(Component& owner, std::string operation, Routine delayedCall);

    void stop(const RoutineHandle& routine);
    // The owner's routines; its pending invokes stay.
    void stopRoutinesOf(const Component& owner);
    // The owner's pending invokes (of `operation` only, unless it is empty);
    // its routines stay.
    void cancelInvokes(const Component& owner, std::string_view operation = {});
    bool isInvoking(const Component& owner, std::string_view operation = {}) const;
    // Everything of the components of `object`, or of `component`: they are
    // being deactivated or destroyed.
    void stopAllOf(const GameObject& object);
    void stopAllOf(const Component& component);
    // Ends every routine (the world shuts down).
    void clear();

    // Resumes every routine whose wait has come; called once a frame.
    void resume();

    // Routines and invokes that have not ended.
    size_t activeCount() const;

private:
    struct Entry {
        Routine::Handle handle;
        std::shared_ptr<RoutineStatus> status;
        Ref<Component> owner;
        const GameObject* ownerObject = nullptr;
        std::string invoked; // the operation of a delayed invoke; empty for a routine
        bool isInvoke = false;
        WaitRequest::Kind kind = WaitRequest::Kind::NextFrame;
        double resumeAt = 0;
        long startFrame = 0;
        std::function<bool()> condition;
        std::shared_ptr<const RoutineStatus> awaited;
        bool running = false;
    };

    RoutineHandle add(Component& owner, Routine routine, bool isInvoke, std::string invoked);
    bool ready(size_t index);
    // Resumes the entry at `index` up to its next wait or its end.
    void run(size_t index);
    void scheduleWait(Entry& e);
    void finish(Entry& e, RoutineState end);
    void cancel(Entry& e);
    static bool ended(const Entry& e) { return !RoutineHandle::stillRuns(e.status->state); }

    const Time& time_;
    Log& log_;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    bool dirty_ = false;
};

} // namespace engine
