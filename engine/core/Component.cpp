/*
 * Gives components their shared behaviour, mostly by passing requests on to the game object and
 * its world. Routines and delayed calls are run by the world's routines(), while the watcher list
 * is kept here and used when the component is destroyed. The accessors such as transform() and
 * world() use gameObject_ without a check, so they need an attached component; setEnabled() and
 * isActiveAndEnabled() also work on a detached one.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentWatcher.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

Component::~Component() {
    // The list is moved out first, so a watcher that calls unwatch() from its callback finds an
    // empty list and cannot disturb this loop.
    auto watchers = std::move(watchers_);
    watchers_.clear();
    for (auto& [watcher, count] : watchers)
        watcher->componentDestroyed(*this);
}

// Registrations are counted per watcher. Two calls need two unwatch() calls to undo, yet
// destruction notifies the watcher once.
void Component::watch(ComponentWatcher& watcher) {
    for (auto& [w, count] : watchers_)
        if (w == &watcher) {
            ++count;
            return;
        }
    watchers_.emplace_back(&watcher, 1);
}

// An unknown watcher is ignored.
void Component::unwatch(ComponentWatcher& watcher) {
    for (size_t i = 0; i < watchers_.size(); ++i)
        if (watchers_[i].first == &watcher) {
            if (--watchers_[i].second == 0) watchers_.erase(watchers_.begin() + static_cast<long>(i));
            return;
        }
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already changed when the world is told. Outside the world only the flag is
    // stored.
    if (gameObject_ && gameObject_->inWorld()) gameObject_->world().onEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyPending_;
}

Transform& Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}
Engine& Component::engine() const {
    return gameObject_->world().engine();
}
Log& Component::log() const {
    return engine().log();
}

std::string_view Component::typeName() const {
    return typeInfo_ ? std::string_view(typeInfo_->name) : "Component";
}

RoutineHandle Component::startRoutine(Routine routine) {
    return world().routines().start(*this, std::move(routine));
}
void Component::stopRoutine(const RoutineHandle& routine) {
    world().routines().stop(routine);
}
void Component::stopAllRoutines() {
    world().routines().stopRoutinesOf(*this);
}

namespace {
// `op` is taken by value so that the coroutine keeps its own text; the caller's may be gone when
// the delay is over.
Routine delayedCall(Component& self, std::string op, float delay) {
    co_await Seconds(delay);
    // Looked up after the delay, so an unknown operation is warned about only when the call falls
    // due.
    const OperationInfo* info =
        self.typeInfo() ? self.typeInfo()->findOperation(op, ParamKind::None) : nullptr;
    if (!info) {
        self.log().warning("Invoke: " + std::string(self.typeName()) + " has no operation " + op,
                           &self.gameObject());
        co_return;
    }
    info->call(self, Value{});
}
} // namespace

// The name is passed twice: once for the scheduler, where cancelInvoke() and isInvoking() ask for
// it, and once for the coroutine that makes the call.
void Component::invoke(std::string_view operation, float delay) {
    world().routines().startInvoke(*this, std::string(operation),
                                   delayedCall(*this, std::string(operation), delay));
}

void Component::cancelInvoke() {
    world().routines().cancelInvokes(*this);
}

void Component::cancelInvoke(std::string_view operation) {
    world().routines().cancelInvokes(*this, operation);
}

bool Component::isInvoking(std::string_view operation) const {
    return world().routines().isInvoking(*this, operation);
}

} // namespace engine
