/*
 * Owns the coroutine frames of started routines and delayed invokes, and drives each from one wait
 * to the next. Starting one adds an entry and runs it at once to its first wait; resume then
 * checks the waiting entries and runs those that are ready. Ending a routine frees its frame and
 * records the outcome in a status shared with its handles, while the emptied entry stays in the
 * list until resume sweeps it. User code can start or stop routines during these steps, so entries
 * are looked up again by index after it has run.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {
// Game-time waits compare against accumulated frame times; this absorbs the
// rounding of summing many 1/60 s steps.
constexpr double TimeTolerance = 1e-6;

// An exception_ptr cannot be inspected directly, so it is rethrown here to reach its message.
std::string describe(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}
} // namespace

RoutineScheduler::RoutineScheduler(const Time& time, Log& log) : time_(time), log_(log) {}

RoutineScheduler::~RoutineScheduler() {
    clear();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    return add(owner, std::move(routine), false, {});
}

RoutineHandle RoutineScheduler::startInvoke(Component& owner, std::string operation, Routine delayedCall) {
    return add(owner, std::move(delayedCall), true, std::move(operation));
}

RoutineHandle RoutineScheduler::add(Component& owner, Routine routine, bool isInvoke, std::string invoked) {
    auto status = std::make_shared<RoutineStatus>();
    // Ownership of the frame leaves the Routine here, so each path below must destroy it or store
    // it in an entry.
    Routine::Handle h = routine.release();
    if (!h) return RoutineHandle(std::move(status));
    // Like the engine's own routines, one started on an inactive object does not run.
    GameObject& object = owner.gameObject();
    // A refused routine returns a status with id 0 and state Stopped, so its handle reads as ended
    // from the start.
    if (!object.activeInHierarchy() || owner.destroyPending()) {
        h.destroy();
        log_.warning("routine not started: " + object.path() + " is inactive", &object);
        return RoutineHandle(std::move(status));
    }
    status->id = nextId_++;
    status->state = RoutineState::Running;
    Entry e;
    e.handle = h;
    e.status = status;
    e.owner = Ref<Component>(&owner);
    // A plain pointer, followed for messages only while owner is alive; otherwise it serves just
    // as an address to compare.
    e.ownerObject = &object;
    e.invoked = std::move(invoked);
    e.isInvoke = isInvoke;
    e.startFrame = time_.frameCount;
    entries_.push_back(std::move(e));
    run(entries_.size() - 1);
    return RoutineHandle(std::move(status));
}

// Takes an index because the resumed body may start routines, and growing the vector would
// invalidate a reference held across the resume.
void RoutineScheduler::run(size_t index) {
    Routine::Handle h = entries_[index].handle;
    entries_[index].running = true;
    entries_[index].status->state = RoutineState::Running;
    h.resume();
    // The routine may have started others: the vector may have grown.
    Entry& e = entries_[index];
    e.running = false;
    // Checked before done(), so a routine stopped during its own step ends as Stopped even if it
    // then returns or throws, and such an exception is not logged.
    if (ended(e)) // stopped while it ran
        finish(e, e.status->state);
    else if (h.done())
        finish(e, h.promise().failure ? RoutineState::Failed : RoutineState::Finished);
    else
        scheduleWait(e);
}

void RoutineScheduler::scheduleWait(Entry& e) {
    WaitRequest& w = e.handle.promise().wait;
    e.kind = w.kind;
    // Restarting the frame stamp at each wait keeps a timed wait from ending in the frame that
    // began it.
    e.startFrame = time_.frameCount;
    e.condition = std::move(w.condition);
    e.awaited = std::move(w.awaited);
    // The wait becomes an absolute deadline on its own clock: Seconds(0.5) begun at time 2.0 gives
    // resumeAt 2.5.
    if (w.kind == WaitRequest::Kind::GameSeconds)
        e.resumeAt = time_.time + w.seconds;
    else if (w.kind == WaitRequest::Kind::RealSeconds)
        e.resumeAt = time_.unscaledTime + w.seconds;
    e.status->state = RoutineState::Waiting;
}

// Does nothing once the handle is empty, so an entry is finished at most once. The entry is
// emptied rather than erased, since callers may be looping over entries_, and dirty_ asks resume
// to remove it later.
void RoutineScheduler::finish(Entry& e, RoutineState end) {
    if (!e.handle) return;
    // The exception lives in the promise, so it must be reported before the frame is destroyed.
    if (end == RoutineState::Failed && e.handle.done() && e.handle.promise().failure) {
        std::string where = e.owner ? e.ownerObject->path() : std::string("a destroyed object");
        log_.error("routine on " + where + " failed: " + describe(e.handle.promise().failure));
    }
    e.status->state = end;
    e.handle.destroy();
    e.handle = {};
    e.condition = nullptr;
    e.awaited.reset();
    dirty_ = true;
}

// A routine that is executing cannot have its frame destroyed under it: it is
// marked Stopped now and freed when it next suspends.
void RoutineScheduler::cancel(Entry& e) {
    if (!e.handle || ended(e)) return;
    if (e.running)
        e.status->state = RoutineState::Stopped;
    else
        finish(e, RoutineState::Stopped);
    dirty_ = true;
}

// Tells whether the wait of this entry is over. It may run a user condition, so callers must not
// rely on references to entries afterwards.
bool RoutineScheduler::ready(size_t index) {
    Entry& e = entries_[index];
    // Tested before the frame check, so an awaiting routine can go on in the same frame in which
    // the other one ends.
    if (e.kind == WaitRequest::Kind::Routine)
        return !e.awaited || !RoutineHandle::stillRuns(e.awaited->state);
    // A wait begun in frame 10 is first considered in frame 11, even for Seconds(0).
    if (e.startFrame >= time_.frameCount) return false;
    switch (e.kind) {
    case WaitRequest::Kind::NextFrame:
        return true;
    case WaitRequest::Kind::GameSeconds:
        return time_.time + TimeTolerance >= e.resumeAt;
    case WaitRequest::Kind::RealSeconds:
        return time_.unscaledTime + TimeTolerance >= e.resumeAt;
    case WaitRequest::Kind::Until:
        try {
            if (!e.condition) return true;
            // Copied: the condition may start routines, which moves the entries.
            auto condition = e.condition;
            return condition();
        } catch (...) {
            // Looked up again because the condition may have moved the entries before it threw.
            Entry& again = entries_[index];
            std::string where = again.owner ? again.ownerObject->path() : std::string("a destroyed object");
            log_.error("routine condition on " + where + " failed: " + describe(std::current_exception()));
            finish(again, RoutineState::Failed);
            return false;
        }
    case WaitRequest::Kind::Routine:
        break;
    }
    return false;
}

void RoutineScheduler::resume() {
    // Fixed before the loop: routines started during this pass have already run to their first
    // wait and are not visited by it.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.handle || ended(e)) continue;
        if (!e.owner) {
            finish(e, RoutineState::Stopped);
            continue;
        }
        // The condition called by ready may itself have stopped this routine, so its state is
        // checked again before running it.
        if (ready(i) && entries_[i].handle && !ended(entries_[i])) run(i);
    }
    // A routine awaiting another that ended later in this pass goes on in the
    // same frame, whatever the order the two were started in.
    for (bool woke = true; woke;) {
        // If entry 0 awaits entry 1, the first loop finds 0 not ready and then ends 1; this loop
        // wakes 0. It repeats until a pass wakes nothing, so chains of awaiting routines unwind
        // within one frame.
        woke = false;
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (!e.handle || ended(e) || e.running || e.kind != WaitRequest::Kind::Routine || !e.owner)
                continue;
            if (!ready(i)) continue;
            run(i);
            woke = true;
        }
    }
    if (dirty_) {
        for (auto& e : entries_)
            if (e.handle && ended(e) && !e.running) finish(e, e.status->state);
        // Entries are erased only after both loops, because erasing shifts the indexes that they
        // and run depend on.
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const Entry& e) { return !e.running && !e.handle; }),
                       entries_.end());
        dirty_ = false;
    }
}

void RoutineScheduler::stop(const RoutineHandle& routine) {
    RoutineId id = routine.id();
    // Empty handles and routines that were never started have id 0, so there is nothing to look
    // for.
    if (id == 0) return;
    for (auto& e : entries_)
        if (e.status->id == id) cancel(e);
}

void RoutineScheduler::stopRoutinesOf(const Component& owner) {
    // owner.get() is null once the component is destroyed, so only entries with a live owner can
    // match.
    for (auto& e : entries_)
        if (!e.isInvoke && e.owner.get() == &owner) cancel(e);
}

void RoutineScheduler::cancelInvokes(const Component& owner, std::string_view operation) {
    // An empty operation name matches all of the owner's invokes.
    for (auto& e : entries_)
        if (e.isInvoke && e.owner.get() == &owner && (operation.empty() || e.invoked == operation)) cancel(e);
}

bool RoutineScheduler::isInvoking(const Component& owner, std::string_view operation) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.isInvoke && e.handle && !ended(e) && e.owner.get() == &owner &&
               (operation.empty() || e.invoked == operation);
    });
}

void RoutineScheduler::stopAllOf(const GameObject& object) {
    // Matching by object covers the routines and invokes of all its components.
    for (auto& e : entries_)
        if (e.ownerObject == &object) cancel(e);
}

void RoutineScheduler::stopAllOf(const Component& component) {
    for (auto& e : entries_)
        if (e.owner.get() == &component) cancel(e);
}

void RoutineScheduler::clear() {
    for (auto& e : entries_) {
        if (e.handle) e.handle.destroy();
        e.handle = {};
        // Handles can outlive the scheduler's entries; without this they would go on reading
        // Waiting and report a routine that no longer exists as running.
        if (RoutineHandle::stillRuns(e.status->state)) e.status->state = RoutineState::Stopped;
    }
    entries_.clear();
    dirty_ = false;
}

size_t RoutineScheduler::activeCount() const {
    // Ended entries still awaiting the sweep are left out of the count.
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const Entry& e) { return e.handle && !ended(e); }));
}

} // namespace engine
