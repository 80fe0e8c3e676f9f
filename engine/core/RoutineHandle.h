#pragma once

#include <memory>

namespace engine {

using RoutineId = unsigned long;

// Where a routine is in its life. It starts Running (it runs at once up to its
// first wait), is Waiting between its steps and ends in one of the last three.
enum class RoutineState {
    Waiting,  // suspended until what it waits for has come
    Running,  // executing its body right now
    Finished, // ran to its end
    Stopped,  // ended before its end: stopped by a call, its object was deactivated or
              // destroyed, the world shut down, or it was never started (inactive object)
    Failed,   // ended by a failure, which was written to the log
};

// What a routine's handles and the routines awaiting it read; kept by the
// scheduler while the routine runs and by the handles after it has ended.
struct RoutineStatus {
    RoutineId id = 0;
    RoutineState state = RoutineState::Stopped;
};

// A handle to a started routine: asks whether it still runs and how it ended.
// A routine awaits another with `co_await handle` (see Routine.h). A handle
// that refers to no routine reads Stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<const RoutineStatus> status) : status_(std::move(status)) {}

    RoutineId id() const { return status_ ? status_->id : 0; }
    RoutineState state() const { return status_ ? status_->state : RoutineState::Stopped; }
    // Waiting or Running: it has not ended yet.
    bool running() const { return stillRuns(state()); }

    static bool stillRuns(RoutineState s) { return s == RoutineState::Waiting || s == RoutineState::Running; }
    const std::shared_ptr<const RoutineStatus>& status() const { return status_; }

private:
    std::shared_ptr<const RoutineStatus> status_;
};

} // namespace engine
