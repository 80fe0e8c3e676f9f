#pragma once

#include "engine/core/Component.h"
#include "engine/core/FrameSystems.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace engine {

class Engine;
class SceneManager;

// The hierarchy of objects, their lifecycle in engine order, the frame loop
// with its fixed-step accumulator and deferred destruction. Timed routines are
// run by the world's routine scheduler.
class World {
public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const { return engine_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    SceneManager& scenes() { return *scenes_; }
    RoutineScheduler& routines() { return routines_; }
    const RoutineScheduler& routines() const { return routines_; }

    // ---- objects ----
    // A new object, live at once: when it is active in the hierarchy its
    // components get awake and onEnable as they are added.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // An object built off-line by a loader: no callbacks run until the tree is
    // handed to addLoaded(). Children are attached with setParentDetached.
    GameObject* createDetached(std::string name);
    void setParentDetached(GameObject* child, GameObject* parent);
    // Puts detached trees into the world: awake for every component of the
    // active objects first, then onEnable for the enabled ones.
    void addLoaded(const std::vector<GameObject*>& roots);
    // Frees detached trees that were never added (a load that failed).
    void discardDetached(const std::vector<GameObject*>& roots);

    // Destroyed at the end of the frame, or `delay` game seconds later.
    void destroy(GameObject* object, float delay = 0);
    void destroy(Component* component, float delay = 0);
    // Destroyed now, with its callbacks; for teardown and tools.
    void destroyImmediate(GameObject* object);
    // A component destroyed now; a component may destroy itself this way as the
    // last thing it does.
    void destroyImmediate(Component* component);
    void keepAcrossLoads(GameObject* object);

    const std::vector<GameObject*>& roots() const { return roots_; }
    // An active object by name anywhere, or by a path from a root ("/Root/Child").
    GameObject* find(std::string_view nameOrPath) const;
    // By path from a root, active or not.
    GameObject* findByPath(std::string_view path) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // Visits every live object in hierarchy order (depth first, parents first).
    void forEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive = true) const;

    // First component of type T (or derived) on an active object, hierarchy order.
    template <class T> T* findFirst() const {
        T* found = nullptr;
        forEachObjectUntil([&](GameObject& o) {
            if (!o.activeInHierarchy()) return false;
            found = o.getComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    // First component whose dynamic type is exactly T, on an active object.
    template <class T> T* findFirstExact() const {
        T* found = nullptr;
        forEachObjectUntil([&](GameObject& o) {
            if (!o.activeInHierarchy()) return false;
            for (auto* c : o.getComponents<T>())
                if (typeid(*c) == typeid(T)) {
                    found = c;
                    return true;
                }
            return false;
        });
        return found;
    }
    // Calls `visit(T&)` for every component of type T (or derived), hierarchy order,
    // without gathering a list (a frame's walks allocate nothing).
    template <class T, class Visit> void forEachComponent(Visit&& visit, bool includeInactive = false) const {
        forEachObject([&](GameObject& o) { o.forEachComponent<T>(visit); }, includeInactive);
    }
    template <class T> std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachObject(
            [&](GameObject& o) {
                for (auto* c : o.getComponents<T>())
                    out.push_back(c);
            },
            includeInactive);
        return out;
    }

    // Destroys every object with its callbacks (the world stays usable).
    void shutdown();

    // ---- frame ----
    // Plays one frame of `realDelta` seconds: pending starts, physics steps,
    // update, routines, late update, scene loads, end-of-frame destruction.
    void step(float realDelta);
    // The systems the frame calls besides the components (physics, animation,
    // frame-end work), in their fixed order; facilities bind to their slots.
    FrameSystems& systems() { return systems_; }

    // ---- used by GameObject and Component ----
    void onComponentAdded(Component& c);
    void onActiveChanged(GameObject& object);
    void onEnabledChanged(Component& c);
    // Runs a callback, reporting any failure to the log instead of passing it on.
    void guarded(Component& c, const char* what, const std::function<void()>& fn);

private:
    friend class SceneManager;
    friend class Transform;
    // Marks a child list (or the roots, for null) as walked for its lifetime.
    struct ChildWalk {
        const World& world;
        const GameObject* object;
        ChildWalk(const World& w, const GameObject* o);
        ~ChildWalk();
        ChildWalk(const ChildWalk&) = delete;
        ChildWalk& operator=(const ChildWalk&) = delete;
    };
    struct PendingDestroy {
        std::variant<Ref<GameObject>, Ref<Component>> target;
        double dueTime;
    };

    void forEachObjectUntil(const std::function<bool(GameObject&)>& visit) const;
    // One object and its children for forEachObjectUntil; true once `visit` says stop.
    bool walkFrom(GameObject& object, const std::function<bool(GameObject&)>& visit) const;
    void activateSubtree(GameObject& o);
    void deactivateSubtree(GameObject& o);
    void awakeComponent(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void addToList(std::vector<Component*>& list, long& slot, Component& c);
    void removeFromList(std::vector<Component*>& list, long& slot);
    void compactList(std::vector<Component*>& list, long Component::*slot);
    void runPendingStarts();
    void runList(std::vector<Component*>& list, void (Component::*fn)(), const char* what);
    void processDestroys(bool all);
    void destroyNow(GameObject& o);
    void destroyComponentNow(Component& c);
    void freeObject(GameObject& o);
    void removeRoot(GameObject* o);
    // While a batch is open, destroyed roots leave roots_ and their memory is freed together
    // when the outermost batch closes: one pass over the roots however many go, with the
    // order of the others kept. Destroyed objects are flagged at once, so searches skip them.
    class RootBatch;
    void endRootBatch();
    // Tears down every root not kept across loads (a scene change).
    void clearScene();

    Engine& engine_;
    Time time_;
    RoutineScheduler routines_;
    std::unique_ptr<SceneManager> scenes_;
    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    mutable int rootWalks_ = 0;
    int rootBatch_ = 0;
    std::unordered_set<const GameObject*> unrooted_;
    std::vector<GameObject*> deferredFree_;
    std::vector<Component*> updaters_, fixedUpdaters_, lateUpdaters_;
    bool updatersDirty_ = false;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<PendingDestroy> pendingDestroy_;
    double fixedAccumulator_ = 0;
    FrameSystems systems_;
};

} // namespace engine
