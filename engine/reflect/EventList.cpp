#include "engine/reflect/EventList.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeInfo.h"

#include <algorithm>

namespace engine {

namespace {
// Event lists calling each other deeper than this are taken to be wired in a loop.
constexpr int MaxEventDepth = 64;

struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};
} // namespace

void EventList::invoke() const {
    Engine& engine = Engine::current();
    if (engine.eventDepth() >= MaxEventDepth) {
        std::string where =
            persistent_.empty() ? std::string("run-time listeners") : persistent_.front().source;
        engine.log().error("event lists nested more than " + std::to_string(MaxEventDepth) +
                           " deep, probably wired in a loop; not running the list of " + where);
        return;
    }
    DepthGuard guard(engine.eventDepth());
    // A call may change this list (or destroy its owner): walk copies.
    auto calls = persistent_;
    auto listeners = listeners_;
    for (const PersistentCall& call : calls) {
        GameObject* target = call.target.get();
        Log& log = engine.log();
        if (!target) {
            log.warning("event call skipped: its target is gone (" + call.source + ")");
            continue;
        }
        if (!call.operation) continue;
        if (!call.type) {
            call.operation->call(*target, call.argument);
            continue;
        }
        Component* c = target->findComponent(*call.type);
        if (!c) {
            log.warning("event call skipped: " + target->path() + " has no " + call.type->name + " (" +
                            call.source + ")",
                        target);
            continue;
        }
        call.operation->call(*c, call.argument);
    }
    for (auto& [id, fn] : listeners)
        fn();
}

int EventList::addListener(Listener listener) {
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void EventList::removeListener(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](auto& l) { return l.first == id; }),
        listeners_.end());
}

} // namespace engine
