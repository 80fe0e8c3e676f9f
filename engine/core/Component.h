#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineHandle.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class World;
class Engine;
class Log;
struct TypeInfo;
class Collider;
class ComponentWatcher;

// Which per-frame callbacks a component type overrides; the world only calls those.
enum CallbackFlags : unsigned {
    CallsUpdate = 1u << 0,
    CallsFixedUpdate = 1u << 1,
    CallsLateUpdate = 1u << 2,
};

// Base of every component. The world calls the lifecycle callbacks in engine
// order: awake (once, when the object is first active), onEnable, start (once,
// before the first update), update / fixedUpdate / lateUpdate, onDisable, onDestroy.
class Component : public Object {
public:
    Component() = default;
    // Tells its watchers before the memory goes.
    ~Component() override;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Destroyed at the end of this frame (or being destroyed now).
    bool destroyPending() const { return destroyPending_; }

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    Engine& engine() const;
    Log& log() const;

    const TypeInfo* typeInfo() const { return typeInfo_; }
    // The registered type name, or "Component" for unregistered test types.
    std::string_view typeName() const;

    // Starts a timed routine owned by this component's object. It runs at once up
    // to its first wait; it stops for good when the object is deactivated or
    // destroyed. The handle tells whether it still runs; a routine can await it.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& routine);
    // Stops this component's routines; its delayed invokes stay pending.
    void stopAllRoutines();
    // Calls one of this component's registered parameterless operations after
    // `delay` seconds of game time.
    void invoke(std::string_view operation, float delay);
    // Cancels this component's pending invokes (of one operation, or all);
    // its routines go on.
    void cancelInvoke();
    void cancelInvoke(std::string_view operation);
    bool isInvoking(std::string_view operation = {}) const;

    template <class T> T* getComponent() const;

    unsigned callbackFlags() const { return callbacks_; }

    // `watcher` is told when this component is destroyed. Watches are counted:
    // each watch is ended by one unwatch.
    void watch(ComponentWatcher& watcher);
    void unwatch(ComponentWatcher& watcher);

private:
    friend class GameObject;
    friend class World;
    friend class TypeRegistry;

    GameObject* gameObject_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    unsigned callbacks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool running_ = false; // onEnable called and onDisable not yet
    bool destroyPending_ = false;
    long updateSlot_ = -1, fixedSlot_ = -1, lateSlot_ = -1;
    std::vector<std::pair<ComponentWatcher*, uint32_t>> watchers_;
};

// Works out at compile time which per-frame callbacks T overrides.
template <class T> constexpr unsigned callbackFlagsOf() {
    unsigned f = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) f |= CallsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) f |= CallsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) f |= CallsLateUpdate;
    return f;
}

} // namespace engine

#include "engine/core/GameObject.h"

template <class T> T* engine::Component::getComponent() const {
    return gameObject_->getComponent<T>();
}
