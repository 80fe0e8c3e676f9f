/*
 * Owns the game objects, drives the callbacks of their components and plays the frame. Changes to
 * an object's active state or a component's enabled state end in enableComponent or
 * disableComponent, which keep the updater lists and the queue of pending starts in line with
 * running_; step() then works from those lists. Deferred destruction waits in a queue that step()
 * serves near its end, and destroyNow runs the callbacks, unlinks the tree and releases it.
 * Callbacks may re-enter this code, so flags are set before a callback runs and often tested again
 * after it.
 */
#include "engine/core/World.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Game-time waits compare against accumulated frame times; this absorbs the
// rounding of summing many 1/60 s steps.
constexpr double TimeTolerance = 1e-6;
} // namespace

// Members are built in the order the class declares them, so time_ has to stay declared ahead of
// routines_, which receives it here. SceneManager gets the world while systems_, declared last, is
// not built yet, so its constructor must not reach for it.
World::World(Engine& engine)
    : engine_(engine), routines_(time_, engine.log()), scenes_(std::make_unique<SceneManager>(*this)),
      systems_(engine.log()) {
    declareEngineFrameOrder(systems_);
}

World::~World() {
    shutdown();
}

// Keeps a root batch open for its scope.
class World::RootBatch {
public:
    // Batches nest by counting: an inner one only raises and lowers rootBatch_, and the cleanup
    // happens when the outermost closes.
    explicit RootBatch(World& world) : world_(world) { ++world_.rootBatch_; }
    ~RootBatch() { world_.endRootBatch(); }
    RootBatch(const RootBatch&) = delete;
    RootBatch& operator=(const RootBatch&) = delete;

private:
    World& world_;
};

void World::shutdown() {
    scenes_->cancelPending();
    // Tear everything down with callbacks so components can let go of partners.
    RootBatch batch(*this);
    // Walks a copy because callbacks may change roots_. The open batch keeps the memory of a root
    // that a callback destroyed early, so destroyNow can still ask that pointer whether it is
    // alive and skip it.
    for (auto* root : std::vector<GameObject*>(roots_))
        destroyNow(*root);
    routines_.clear();
    pendingDestroy_.clear();
    // The batch is still open, so the destroyed objects are freed here. When it closes at the end
    // of the scope, its own erases look up addresses that are no longer in the map and do nothing.
    objects_.clear();
}

// ---------------------------------------------------------------- objects

GameObject* World::createObject(std::string name, GameObject* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* o = owned.get();
    objects_[o] = std::move(owned);
    o->inWorld_ = true;
    o->parent_ = parent;
    if (parent)
        parent->children_.push_back(o);
    else
        roots_.push_back(o);
    // Below an inactive parent the object starts inactive even with activeSelf_ set. Components
    // added to it then get no callbacks until activateSubtree reaches it.
    o->activeInHierarchy_ = o->activeSelf_ && (!parent || parent->activeInHierarchy_);
    return o;
}

// Only objects_ knows the new object: it is not in roots_ and inWorld_ is not set here, so walks
// from the roots miss it and onActiveChanged ignores it until addLoaded takes it over.
GameObject* World::createDetached(std::string name) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* o = owned.get();
    objects_[o] = std::move(owned);
    return o;
}

void World::setParentDetached(GameObject* child, GameObject* parent) {
    // Leaves activeInHierarchy_ alone; addLoaded works it out for the whole tree at once.
    child->parent_ = parent;
    parent->children_.push_back(child);
}

void World::addLoaded(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    std::function<void(GameObject*, bool)> mark = [&](GameObject* o, bool parentActive) {
        o->inWorld_ = true;
        // The parent is settled before its children because their state derives from it: a child
        // with activeSelf_ true under a parent with activeSelf_ false comes out inactive.
        o->activeInHierarchy_ = parentActive && o->activeSelf_;
        all.push_back(o);
        for (auto* c : o->children_)
            mark(c, o->activeInHierarchy_);
    };
    for (auto* r : roots) {
        roots_.push_back(r);
        mark(r, true);
    }
    // Every component of the active objects is created before any is enabled.
    for (auto* o : all)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            // An awake callback can switch off or destroy this object or a later one, so both
            // flags are tested before each component. Those skipped here get their awake from
            // activateSubtree if the object is activated later.
            if (!o->activeInHierarchy_ || o->destroyPending_) break;
            Component& c = *o->components_[i];
            if (!c.awoken_) awakeComponent(c);
        }
    for (auto* o : all)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            if (!o->activeInHierarchy_ || o->destroyPending_) break;
            Component& c = *o->components_[i];
            // An earlier callback may already have enabled this component through
            // onEnabledChanged; the running_ test keeps onEnable from being called a second time.
            if (c.awoken_ && c.enabled_ && !c.running_ && !c.destroyPending_) enableComponent(c);
        }
}

void World::discardDetached(const std::vector<GameObject*>& roots) {
    std::function<void(GameObject*)> drop = [&](GameObject* o) {
        // Children go first, because erasing the object frees the child list being read. No
        // callbacks run on this path.
        for (auto* c : o->children_)
            drop(c);
        objects_.erase(o);
    };
    for (auto* r : roots)
        drop(r);
}

void World::onComponentAdded(Component& c) {
    // On an inactive object the component is merely stored; activateSubtree gives it awake and
    // onEnable when the object becomes active.
    if (!c.gameObject_->activeInHierarchy_) return;
    awakeComponent(c);
    if (c.enabled_ && c.gameObject_->activeInHierarchy_ && !c.destroyPending_) enableComponent(c);
}

void World::onActiveChanged(GameObject& o) {
    if (!o.inWorld_) return;
    bool parentActive = !o.parent_ || o.parent_->activeInHierarchy_;
    bool now = parentActive && o.activeSelf_;
    // Switching on a child under an inactive parent ends here: the result is still false, as
    // before, and only activeSelf_ remembers the wish until the parent is activated.
    if (now == o.activeInHierarchy_) return;
    if (now)
        activateSubtree(o);
    else
        deactivateSubtree(o);
}

void World::activateSubtree(GameObject& o) {
    // A child with activeSelf_ off stops the descent, so everything below it stays inactive as
    // well.
    if (o.activeInHierarchy_ || !o.activeSelf_ || o.destroyPending_) return;
    o.activeInHierarchy_ = true;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        // A callback may switch the object off again; the rest then waits.
        if (!o.activeInHierarchy_) return;
        Component& c = *o.components_[i];
        if (c.destroyPending_) continue;
        // awake runs once in a component's life. Activating the object a second time brings
        // onEnable only.
        if (!c.awoken_) awakeComponent(c);
        if (o.activeInHierarchy_ && c.enabled_ && !c.running_ && !c.destroyPending_) enableComponent(c);
    }
    ChildWalk walk(*this, &o);
    // Loops by index and reads the size afresh, since a callback may add children and make the
    // vector reallocate.
    for (size_t i = 0; i < o.children_.size(); ++i) {
        if (!o.activeInHierarchy_) return;
        activateSubtree(*o.children_[i]);
    }
}

void World::deactivateSubtree(GameObject& o) {
    if (!o.activeInHierarchy_) return;
    // Cleared before any onDisable runs, so callbacks already see the object as inactive and a
    // nested call for the same object returns at once.
    o.activeInHierarchy_ = false;
    routines_.stopAllOf(o);
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.running_) disableComponent(c);
    }
    ChildWalk walk(*this, &o);
    for (size_t i = 0; i < o.children_.size(); ++i)
        deactivateSubtree(*o.children_[i]);
}

void World::onEnabledChanged(Component& c) {
    if (!c.gameObject_->activeInHierarchy_ || c.destroyPending_) return;
    // Enabling a component for the first time on an active object also brings the awake it has not
    // had yet, ahead of onEnable.
    if (c.enabled_ && !c.running_) {
        if (!c.awoken_) awakeComponent(c);
        if (c.enabled_ && c.gameObject_->activeInHierarchy_) enableComponent(c);
    } else if (!c.enabled_ && c.running_) {
        disableComponent(c);
    }
}

// An exception ends only the callback that threw it: the caller carries on with the next
// component, and flags set beforehand stay set. A component whose awake threw therefore still
// counts as awoken and can be enabled.
void World::guarded(Component& c, const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        engine_.log().error(std::string(what) + " of " + std::string(c.typeName()) + " on " +
                                c.gameObject_->path() + " failed: " + e.what(),
                            c.gameObject_);
    } catch (...) {
        // Code from outside (a library, a plug-in) may throw anything; it must not end the frame.
        engine_.log().error(std::string(what) + " of " + std::string(c.typeName()) + " on " +
                                c.gameObject_->path() +
                                " failed with an exception that is not a std::exception",
                            c.gameObject_);
    }
}

void World::awakeComponent(Component& c) {
    // Set before the call, so a component that toggles itself or its object inside awake cannot be
    // awoken twice.
    c.awoken_ = true;
    guarded(c, "awake", [&] { c.awake(); });
}

void World::enableComponent(Component& c) {
    // The flag and the lists are complete before onEnable runs. If onEnable disables the component
    // again, disableComponent finds the slots filled and can undo them.
    c.running_ = true;
    if (c.callbacks_ & CallsUpdate) addToList(updaters_, c.updateSlot_, c);
    if (c.callbacks_ & CallsFixedUpdate) addToList(fixedUpdaters_, c.fixedSlot_, c);
    if (c.callbacks_ & CallsLateUpdate) addToList(lateUpdaters_, c.lateSlot_, c);
    // A component disabled and enabled again before its start is queued twice; runPendingStarts
    // skips the second entry because started_ is set by then.
    if (!c.started_) pendingStart_.emplace_back(&c);
    guarded(c, "onEnable", [&] { c.onEnable(); });
}

void World::disableComponent(Component& c) {
    c.running_ = false;
    removeFromList(updaters_, c.updateSlot_);
    removeFromList(fixedUpdaters_, c.fixedSlot_);
    removeFromList(lateUpdaters_, c.lateSlot_);
    guarded(c, "onDisable", [&] { c.onDisable(); });
}

void World::addToList(std::vector<Component*>& list, long& slot, Component& c) {
    // A slot of -1 means not listed; otherwise it is the component's index in that list. Testing
    // it prevents double entries.
    if (slot >= 0) return;
    slot = static_cast<long>(list.size());
    list.push_back(&c);
}

void World::removeFromList(std::vector<Component*>& list, long& slot) {
    if (slot < 0) return;
    // The entry is blanked, not erased, because runList may be in the middle of this list and the
    // other components' slots must keep matching their positions. step() closes the gaps later.
    list[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    updatersDirty_ = true;
}

// Moves the remaining entries forward in their old order and rewrites their slots. For A, null, B,
// A keeps slot 0, B gets slot 1 and the list shrinks to 2.
void World::compactList(std::vector<Component*>& list, long Component::*slot) {
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]) {
            list[i]->*slot = static_cast<long>(out);
            list[out++] = list[i];
        }
    list.resize(out);
}

void World::destroy(GameObject* object, float delay) {
    if (!object || !object->alive()) return;
    // The due time is in game time, so a delay stands still while the game is paused and takes
    // twice as long at timeScale 0.5. A negative delay counts as 0, which is due at the end of the
    // current frame even when paused.
    pendingDestroy_.push_back({Ref<GameObject>(object), time_.time + std::max(0.0f, delay)});
}

void World::destroy(Component* component, float delay) {
    if (!component || !component->alive()) return;
    pendingDestroy_.push_back({Ref<Component>(component), time_.time + std::max(0.0f, delay)});
}

void World::destroyImmediate(GameObject* object) {
    if (object && object->alive()) destroyNow(*object);
}

void World::destroyImmediate(Component* component) {
    if (component && component->alive()) destroyComponentNow(*component);
}

void World::keepAcrossLoads(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->parent_)
        root = root->parent_;
    // The flag goes on the root because clearScene looks at roots only. Keeping one object thus
    // keeps the whole tree it is in.
    root->keepAcrossLoads_ = true;
}

void World::processDestroys(bool all) {
    if (pendingDestroy_.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : pendingDestroy_)
        (all || p.dueTime <= time_.time + TimeTolerance ? due : later).push_back(std::move(p));
    // The queue is replaced before any callback runs. What a callback destroys with destroy()
    // joins the new queue and waits for the next call, at the earliest in the next frame.
    pendingDestroy_ = std::move(later);
    RootBatch batch(*this);
    for (auto& p : due) {
        if (auto* o = std::get_if<Ref<GameObject>>(&p.target)) {
            // The reference comes back null if the object already went, for instance when it was
            // queued twice or went along with its parent earlier in this loop.
            if (GameObject* g = o->get()) destroyNow(*g);
        } else if (Component* c = std::get<Ref<Component>>(p.target).get()) {
            destroyComponentNow(*c);
        }
    }
}

// Works in a fixed order: flag the tree, onDisable for what is running, onDestroy parents first,
// unlink from the parent or the roots, then release. Callbacks thus still find the hierarchy in
// place.
void World::destroyNow(GameObject& o) {
    if (!o.alive()) return;
    // Mark the whole tree first so searches made by callbacks skip it.
    std::function<void(GameObject&)> mark = [&](GameObject& g) {
        g.destroyPending_ = true;
        for (auto* ch : g.children_)
            mark(*ch);
    };
    mark(o);
    if (o.inWorld_ && o.activeInHierarchy_) deactivateSubtree(o);
    std::function<void(GameObject&)> callDestroy = [&](GameObject& g) {
        routines_.stopAllOf(g);
        for (size_t i = 0; i < g.components_.size(); ++i) {
            Component& c = *g.components_[i];
            c.destroyPending_ = true;
            // A component that was never awoken, such as one on an object that was never active,
            // gets no onDestroy.
            if (c.awoken_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
        }
        ChildWalk walk(*this, &g);
        for (size_t i = 0; i < g.children_.size(); ++i)
            callDestroy(*g.children_[i]);
    };
    callDestroy(o);
    if (o.parent_) {
        auto& sib = o.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
        o.parent_ = nullptr;
    } else {
        removeRoot(&o);
    }
    freeObject(o);
}

void World::freeObject(GameObject& o) {
    for (auto* ch : o.children_)
        freeObject(*ch);
    o.children_.clear();
    for (auto& c : o.components_) {
        // Clears any slot still filled, so the updater lists hold no pointer to a component about
        // to be freed.
        removeFromList(updaters_, c->updateSlot_);
        removeFromList(fixedUpdaters_, c->fixedSlot_);
        removeFromList(lateUpdaters_, c->lateSlot_);
        c->markDestroyed();
    }
    o.markDestroyed();
    // With a batch open only the marking happens now. The memory stays until endRootBatch, since
    // roots_ and the caller's list may still hold the pointer.
    if (rootBatch_ > 0)
        deferredFree_.push_back(&o);
    else
        objects_.erase(&o);
}

void World::destroyComponentNow(Component& c) {
    if (&c == c.gameObject_->transform_) return; // the transform goes with its object
    GameObject& o = *c.gameObject_;
    c.destroyPending_ = true;
    if (c.running_) disableComponent(c);
    if (c.awoken_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
    removeFromList(updaters_, c.updateSlot_);
    removeFromList(fixedUpdaters_, c.fixedSlot_);
    removeFromList(lateUpdaters_, c.lateSlot_);
    routines_.stopAllOf(c);
    // Marked before the erase below frees the component, so references to it turn null in time.
    // Nothing may touch c after that erase.
    c.markDestroyed();
    auto& list = o.components_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; }), list.end());
}

void World::removeRoot(GameObject* o) {
    // A root that is being destroyed leaves with the rest of its batch; one that is re-parented
    // (possibly back to the roots) leaves at once.
    if (rootBatch_ > 0 && o->destroyPending_) {
        // roots_ keeps the entry for now, so a loop over many roots does not shift the vector for
        // each one.
        unrooted_.insert(o);
        return;
    }
    roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
}

void World::endRootBatch() {
    if (--rootBatch_ > 0) return;
    if (!unrooted_.empty()) {
        // Compares addresses only. It has to come before the erases below, which free the objects
        // behind them.
        roots_.erase(std::remove_if(roots_.begin(), roots_.end(),
                                    [&](const GameObject* o) { return unrooted_.contains(o); }),
                     roots_.end());
        unrooted_.clear();
    }
    // Freed only now, so no new object can take the address of one still listed above.
    for (GameObject* o : deferredFree_)
        objects_.erase(o);
    deferredFree_.clear();
}

void World::clearScene() {
    std::vector<GameObject*> doomed;
    for (auto* r : roots_)
        if (!r->keepAcrossLoads_) doomed.push_back(r);
    // All doomed roots are flagged before the first is torn down, so searches made by its
    // callbacks do not return objects from trees that are next in line.
    for (auto* r : doomed)
        r->destroyPending_ = true;
    RootBatch batch(*this);
    for (auto* r : doomed)
        destroyNow(*r);
    pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                         [](const PendingDestroy& p) {
                                             // Only entries whose target is gone are dropped;
                                             // delayed destruction of objects kept across loads
                                             // stays queued.
                                             return std::visit([](auto& ref) { return !ref.alive(); },
                                                               p.target);
                                         }),
                          pendingDestroy_.end());
}

// ---------------------------------------------------------------- finding

World::ChildWalk::ChildWalk(const World& w, const GameObject* o) : world(w), object(o) {
    // Counts instead of setting a flag because walks over the same list can nest; the list is free
    // again at zero.
    ++(o ? o->childWalks_ : w.rootWalks_);
}

World::ChildWalk::~ChildWalk() {
    --(object ? object->childWalks_ : world.rootWalks_);
}

bool World::walkFrom(GameObject& o, const std::function<bool(GameObject&)>& visit) const {
    // A flagged object hides its whole subtree, so destroyNow and clearScene can take trees out of
    // searches before unlinking them.
    if (o.destroyPending_) return false;
    if (visit(o)) return true;
    // Opened after visit(o), so children that the visit adds to this object are walked too.
    ChildWalk children(*this, &o);
    for (auto* c : o.children_)
        if (walkFrom(*c, visit)) return true;
    return false;
}

void World::forEachObjectUntil(const std::function<bool(GameObject&)>& visit) const {
    ChildWalk roots(*this, nullptr);
    for (auto* r : roots_)
        if (walkFrom(*r, visit)) return;
}

void World::forEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive) const {
    forEachObjectUntil([&](GameObject& o) {
        // An inactive object is passed over, but the walk still descends below it; returning false
        // keeps it going to the end.
        if (includeInactive || o.activeInHierarchy_) visit(o);
        return false;
    });
}

GameObject* World::findByPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    // For "/A/B/C" the root must be named A and "B/C" is searched below it. If that fails, the
    // loop goes on to the next root of the same name.
    std::string_view first = path.substr(0, slash);
    for (auto* r : roots_) {
        if (r->destroyPending_ || r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* o = findByPath(nameOrPath);
        // A path settles on its first match: if that object is inactive the result is null, with
        // no further search.
        return o && o->activeInHierarchy_ ? o : nullptr;
    }
    GameObject* found = nullptr;
    forEachObjectUntil([&](GameObject& o) {
        if (o.activeInHierarchy_ && o.name() == nameOrPath) found = &o;
        return found != nullptr;
    });
    return found;
}

GameObject* World::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachObjectUntil([&](GameObject& o) {
        if (o.activeInHierarchy_ && o.tag() == tag) found = &o;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject(
        [&](GameObject& o) {
            if (o.tag() == tag) out.push_back(&o);
        },
        false);
    return out;
}

// ---------------------------------------------------------------- frame

void World::runPendingStarts() {
    // Components enabled by a start callback are started in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        // Null when the component was destroyed while it waited.
        Component* c = pendingStart_[i].get();
        if (!c || c->started_ || !c->running_) continue;
        c->started_ = true;
        guarded(*c, "start", [&] { c->start(); });
    }
    // Those disabled before their start are queued again when next enabled.
    pendingStart_.clear();
}

void World::runList(std::vector<Component*>& list, void (Component::*fn)(), const char* what) {
    // The size is fixed up front, so components enabled during this pass wait for the next one.
    // Their start runs in between, and the started_ test below keeps update from coming before it.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->started_) continue;
        guarded(*c, what, [&] { (c->*fn)(); });
    }
}

void World::step(float realDelta) {
    realDelta = std::max(0.0f, realDelta);
    // Game time is capped after a long stall while unscaled time is not: with the defaults, a
    // frame of 2 real seconds adds 2 to unscaledTime but only a third of a second to time.
    float clamped = std::min(realDelta, time_.maximumDeltaTime);
    time_.frameCount++;
    time_.unscaledDeltaTime = realDelta;
    time_.unscaledTime += realDelta;
    time_.deltaTime = time_.paused ? 0.0f : clamped * time_.timeScale;
    time_.time += time_.deltaTime;

    runPendingStarts();

    fixedAccumulator_ += time_.deltaTime;
    // A huge time scale must not turn one frame into an endless run of physics
    // steps: past this many the frame drops the rest of its game time.
    constexpr float MaxFixedStepsPerFrame = 200;
    // With a step of 0.02 the cap is 4 game seconds. Under the default maximumDeltaTime this takes
    // a timeScale above 12.
    if (time_.fixedDeltaTime > 0)
        fixedAccumulator_ = std::min(fixedAccumulator_, double(MaxFixedStepsPerFrame * time_.fixedDeltaTime));
    float frameDelta = time_.deltaTime;
    // Runs as many whole steps as fit and carries the rest over: with a step of 0.02, a frame of
    // 0.05 gives two steps and leaves 0.01 for the next frame.
    while (time_.fixedDeltaTime > 0 && fixedAccumulator_ + TimeTolerance >= time_.fixedDeltaTime) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.inFixedStep = true;
        // Callbacks that read deltaTime inside a step must see the step length; the frame's own
        // value is put back after each step.
        time_.deltaTime = time_.fixedDeltaTime;
        runList(fixedUpdaters_, &Component::fixedUpdate, "fixedUpdate");
        systems_.run(FramePhase::FixedStep, time_.fixedDeltaTime);
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
        // Components enabled during this step get their start before the next step or the update
        // pass.
        runPendingStarts();
    }
    // The tolerance can let a step run slightly early and leave a tiny negative rest, which is
    // dropped.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    runList(updaters_, &Component::update, "update");
    routines_.resume();
    systems_.run(FramePhase::AfterUpdate, time_.deltaTime);
    runList(lateUpdaters_, &Component::lateUpdate, "lateUpdate");

    scenes_->advance();
    // Runs after the component passes and the scene work, so objects destroyed during the frame
    // remain usable until here.
    processDestroys(false);

    // Compaction moves entries, so it waits until no pass over the lists is running.
    if (updatersDirty_) {
        compactList(updaters_, &Component::updateSlot_);
        compactList(fixedUpdaters_, &Component::fixedSlot_);
        compactList(lateUpdaters_, &Component::lateSlot_);
        updatersDirty_ = false;
    }
    systems_.run(FramePhase::FrameEnd, time_.deltaTime);
}

} // namespace engine
