/*
 * Attaches components that write their callbacks to a journal, drives the world by hand and
 * compares what was written. Objects added or switched on get awake and enable at once, start and
 * update wait for world.step, and a plain destroy is carried out when the step ends. Further tests
 * cover routines, fixed steps, scene switches, callbacks that throw, and changes to a child list
 * while the world walks it. The last ones check transforms and object searches.
 */
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Records every callback it gets into a shared journal.
struct Probe : Component {
    // Null until the test wires it; callbacks that arrive before then leave no entry.
    std::vector<std::string>* journal = nullptr;
    std::string id;
    // Updates are counted instead of journaled, which keeps the journal to one-off events that can
    // be compared as a whole.
    int updates = 0;
    void note(const char* what) {
        if (journal) journal->push_back(id + "." + what);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { ++updates; }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

struct LifecycleTest : ::testing::Test {
    std::vector<std::string> journal; // outlives the engine, whose teardown still reports
    Engine engine;
    World& world = engine.world();

    void SetUp() override { engine.log().setEcho(false); }

    // The journal is set only after addComponent returns. On an active object in the world, awake
    // and enable have already run by then and go unrecorded. On a detached object they come later,
    // with addLoaded, and are all recorded.
    Probe* probe(GameObject* o, std::string id) {
        auto* p = o->addComponent<Probe>();
        p->journal = &journal;
        p->id = std::move(id);
        return p;
    }
    // A detached tree as a loader builds it, handed over in one go.
    GameObject* detached(const char* name, GameObject* parent = nullptr) {
        GameObject* o = world.createDetached(name);
        if (parent) world.setParentDetached(o, parent);
        return o;
    }
    // A missing entry gives npos, which is larger than any index, so "less than journal.size()" in
    // the tests means that the entry is present.
    size_t indexOf(const std::string& entry) const {
        for (size_t i = 0; i < journal.size(); ++i)
            if (journal[i] == entry) return i;
        return std::string::npos;
    }
};

TEST_F(LifecycleTest, LoadedTreeAwakesEverythingBeforeAnyEnableAndStartsBeforeFirstUpdate) {
    GameObject* root = detached("Root");
    GameObject* child = detached("Child", root);
    GameObject* sleeping = detached("Sleeping", root);
    sleeping->setActive(false);
    probe(root, "a");
    Probe* b = probe(child, "b");
    probe(sleeping, "s");
    // Only the root is handed over; its children come along with it.
    world.addLoaded({root});

    // Both awakes come before the first enable, so an enable callback can rely on the whole active
    // tree being awake. The inactive object has no entry at all.
    EXPECT_EQ((std::vector<std::string>{"a.awake", "b.awake", "a.enable", "b.enable"}), journal);
    EXPECT_EQ(0, b->updates);
    world.step(1.0f / 60);
    EXPECT_LT(indexOf("b.start"), journal.size());
    EXPECT_EQ(1, b->updates);
    EXPECT_EQ(std::string::npos, indexOf("s.awake"));

    // An object inactive at load is created when first activated.
    sleeping->setActive(true);
    EXPECT_LT(indexOf("s.awake"), indexOf("s.enable"));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndStopsTheirRoutines) {
    GameObject* root = world.createObject("Root");
    GameObject* child = world.createObject("Child", root);
    Probe* p = probe(child, "c");
    int ticks = 0;
    // The lambda has to stay alive as a named local while the routine runs. The coroutine reaches
    // the captured ticks through the lambda object, and that object is not copied into the
    // coroutine's frame.
    auto counter = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    };
    p->startRoutine(counter());
    world.step(1.0f / 60);
    // Taken as a baseline, since the test does not fix how often the routine runs up to the end of
    // the first step.
    int before = ticks;
    root->setActive(false);
    // The child's own flag stays true; it is inactive only because its parent is.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_LT(indexOf("c.disable"), journal.size());
    for (int i = 0; i < 5; ++i)
        world.step(1.0f / 60);
    EXPECT_EQ(before, ticks);
    // The routine has been removed, not just paused, which is why enabling the probe again cannot
    // resume it.
    EXPECT_EQ(0u, world.routines().activeCount());
    // Reactivating enables again but the routine stays stopped for good.
    root->setActive(true);
    world.step(1.0f / 60);
    EXPECT_EQ(before, ticks);
    // (the probe is wired after addComponent, so only the second enable is journaled)
    EXPECT_EQ((std::vector<std::string>{"c.start", "c.disable", "c.enable"}), journal);
}

TEST_F(LifecycleTest, DestroyHappensAtEndOfFrameAndHandlesReportGone) {
    GameObject* o = world.createObject("Doomed");
    Probe* p = probe(o, "d");
    Ref<Probe> ref(p);
    Ref<GameObject> objRef(o);
    // Only marks the object. Its callbacks and the freeing wait for the step below.
    world.destroy(o);
    EXPECT_TRUE(ref.alive()); // still there until the frame ends
    EXPECT_EQ(std::string::npos, indexOf("d.destroy"));
    world.step(1.0f / 60);
    EXPECT_FALSE(ref.alive());
    EXPECT_FALSE(objRef.alive());
    // A dead reference can be asked in two ways: get() gives null, while the arrow throws before
    // anything is touched.
    EXPECT_EQ(nullptr, ref.get());
    EXPECT_THROW(ref->updates++, MissingReference);
    EXPECT_LT(indexOf("d.disable"), indexOf("d.destroy"));
    EXPECT_EQ(nullptr, world.find("Doomed"));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
    GameObject* o = world.createObject("Later");
    Ref<GameObject> ref(o);
    // Twenty steps of 1/60 make about 0.33 seconds, short of the delay, and forty make about 0.67,
    // past it.
    world.destroy(o, 0.5f);
    for (int i = 0; i < 20; ++i)
        world.step(1.0f / 60);
    EXPECT_TRUE(ref.alive());
    for (int i = 0; i < 20; ++i)
        world.step(1.0f / 60);
    EXPECT_FALSE(ref.alive());
}

TEST_F(LifecycleTest, DisabledComponentStartsOnlyWhenEnabled) {
    GameObject* o = world.createObject("O");
    Probe* p = probe(o, "p");
    // Disabled before the first step, so start has not had its chance yet.
    p->setEnabled(false);
    world.step(1.0f / 60);
    EXPECT_EQ(std::string::npos, indexOf("p.start"));
    p->setEnabled(true);
    world.step(1.0f / 60);
    EXPECT_LT(indexOf("p.start"), journal.size());
    // Start and the first update share the step after enabling; the earlier step added no update.
    EXPECT_EQ(1, p->updates);
}

TEST_F(LifecycleTest, FixedStepsFollowTheAccumulator) {
    struct Physics : Component {
        int steps = 0;
        void fixedUpdate() override { ++steps; }
    };
    GameObject* o = world.createObject("P");
    auto* ph = o->addComponent<Physics>();
    world.step(0.01f); // start only; half a step accumulated
    EXPECT_EQ(0, ph->steps);
    world.step(0.01f);
    EXPECT_EQ(1, ph->steps);
    // Two whole steps run, which takes the count from 1 to 3, and the remaining half stays in the
    // accumulator.
    world.step(0.05f); // 2.5 steps
    EXPECT_EQ(3, ph->steps);
    // At scale 0 a frame adds no game time, so the next 0.1 seconds, worth five fixed steps, run
    // none.
    world.time().timeScale = 0;
    world.step(0.1f);
    EXPECT_EQ(3, ph->steps);
}

// Runs a function when destroyed.
struct DestroyHook : Component {
    // Has to be set before the object is destroyed, because calling an empty std::function throws.
    std::function<void()> fn;
    void onDestroy() override { fn(); }
};

TEST_F(LifecycleTest, RootsDestroyedTogetherLeaveTheOthersInOrder) {
    std::vector<GameObject*> roots;
    for (int i = 0; i < 6; ++i)
        roots.push_back(world.createObject("R" + std::to_string(i)));
    GameObject* child = world.createObject("Child", roots[5]);
    // Starts as a live pointer, so finding null at the end proves that the hook ran and that its
    // search found nothing.
    GameObject* seenFromHook = roots[1];
    auto* hook = roots[3]->addComponent<DestroyHook>();
    hook->fn = [&] {
        // Mid-teardown: a root destroyed in the same pass is gone to searches, new roots join at the end,
        // and a re-parented object becomes a root at once.
        seenFromHook = world.find("R1");
        world.createObject("Born");
        child->transform().setParent(nullptr);
    };
    // R1 is queued before R3, so R1 is already gone when the hook on R3 runs.
    world.destroy(roots[1]);
    world.destroy(roots[3]);
    world.step(1.0f / 60);
    EXPECT_EQ(seenFromHook, nullptr);
    std::vector<std::string> names;
    for (GameObject* r : world.roots())
        names.push_back(r->name());
    // The four survivors keep their order, then come the two roots added by the hook, in the order
    // it added them.
    EXPECT_EQ(names, (std::vector<std::string>{"R0", "R2", "R4", "R5", "Born", "Child"}));
}

TEST_F(LifecycleTest, KeptObjectsSurviveSceneLoads) {
    // A scene is a function that fills the list of detached roots and returns true on success. The
    // world adds those roots itself afterwards.
    world.scenes().addScene("A", [](World& w, std::vector<GameObject*>& roots, std::string&) {
        roots.push_back(w.createDetached("FromA"));
        return true;
    });
    world.scenes().addScene("B", [](World& w, std::vector<GameObject*>& roots, std::string&) {
        roots.push_back(w.createDetached("FromB"));
        return true;
    });
    ASSERT_TRUE(world.scenes().loadScene("a")); // letter case is ignored
    GameObject* music = world.createObject("Music");
    // Music is made while scene A is active, and this mark spares it when A's objects are
    // destroyed.
    world.keepAcrossLoads(music);
    Ref<GameObject> fromA(world.find("FromA"));
    // The load takes three steps here: the first brings progress to 0.9, the second leaves scene A
    // in place for one more frame, and the third makes the switch.
    auto op = world.scenes().loadSceneAsync("B");
    EXPECT_FLOAT_EQ(0.0f, op->progress());
    world.step(1.0f / 60);
    EXPECT_FLOAT_EQ(0.9f, op->progress());
    EXPECT_FALSE(op->isDone());
    world.step(1.0f / 60);
    EXPECT_FALSE(op->isDone()) << "a frame with the finished progress is drawn before the switch";
    EXPECT_NE(nullptr, world.find("FromA"));
    world.step(1.0f / 60);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(fromA.alive());
    EXPECT_NE(nullptr, world.find("FromB"));
    EXPECT_NE(nullptr, world.find("Music"));
    EXPECT_EQ("B", world.scenes().activeScene().name);
    // Scenes are numbered from 0 in the order they were added, so B has index 1.
    EXPECT_EQ(1, world.scenes().activeScene().buildIndex);
}

TEST_F(LifecycleTest, FailingCallbackIsLoggedAndOthersStillRun) {
    // A standard exception, and a throw of something else (as code from outside may do).
    struct Case {
        std::function<void()> fail;
        const char* logged;
    } cases[] = {
        {[] { throw MissingReference("a reference is not set"); }, "a reference is not set"},
        {[] { throw 42; }, "failed with an exception that is not a std::exception"},
    };
    struct Thrower : Component {
        std::function<void()> fail;
        void update() override { fail(); }
    };
    for (const Case& c : cases) {
        GameObject* o = world.createObject("O");
        o->addComponent<Thrower>()->fail = c.fail;
        // A fresh probe for each case, on another object, shows that the exception does not end
        // the update round for the rest.
        Probe* p = probe(world.createObject("Q"), "q");
        world.step(1.0f / 60);
        EXPECT_EQ(1, p->updates) << c.logged;
        ASSERT_FALSE(engine.log().lines().empty());
        EXPECT_NE(std::string::npos, engine.log().lines().back().text.find(c.logged))
            << engine.log().lines().back().text;
        // Both objects go before the next case; a thrower left behind would fail again and add its
        // own line to the log.
        world.destroyImmediate(o);
        world.destroyImmediate(&p->gameObject());
    }
}

// Runs an action from inside one lifecycle callback.
struct Hook : Component {
    // Empty ones are skipped, so a test arms just the callback it needs and the others do nothing.
    std::function<void()> onEnableDo, onDisableDo, onDestroyDo;
    void onEnable() override {
        if (onEnableDo) onEnableDo();
    }
    void onDisable() override {
        if (onDisableDo) onDisableDo();
    }
    void onDestroy() override {
        if (onDestroyDo) onDestroyDo();
    }
};

// A callback run while the world walks a child list cannot change that list:
// the change is refused with a log line and the walk visits every object once.
TEST_F(LifecycleTest, ReparentingWhileTheLifecycleWalksChildrenIsRefused) {
    struct Walk {
        // Doubles as the journal word to look for, so it has to match what Probe notes for that
        // callback.
        const char* name;
        // Stores the action in the hook's matching callback, and trigger then starts the walk that
        // calls it.
        std::function<void(Hook&, std::function<void()>)> arm;
        std::function<void(World&, GameObject&)> trigger;
        // The enable walk needs a root that is switched off first, or activating it would change
        // nothing.
        bool startInactive;
    };
    std::vector<Walk> walks = {
        {"enable", [](Hook& h, std::function<void()> f) { h.onEnableDo = std::move(f); },
         [](World&, GameObject& root) { root.setActive(true); }, true},
        {"disable", [](Hook& h, std::function<void()> f) { h.onDisableDo = std::move(f); },
         [](World&, GameObject& root) { root.setActive(false); }, false},
        {"destroy", [](Hook& h, std::function<void()> f) { h.onDestroyDo = std::move(f); },
         [](World& w, GameObject& root) { w.destroyImmediate(&root); }, false},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        engine.log().clear();
        GameObject* elsewhere = world.createObject("Elsewhere");
        GameObject* root = world.createObject("Root");
        Ref<GameObject> rootRef(root); // the destroy walk frees it
        if (walk.startInactive) root->setActive(false);
        GameObject* first = world.createObject("First", root);
        GameObject* second = world.createObject("Second", root);
        GameObject* third = world.createObject("Third", root);
        // The first child tries to take its sibling and itself out of the walked list.
        auto* hook = first->addComponent<Hook>();
        std::vector<std::string> visited;
        // The probes take the objects' names as ids and write to this round's own list instead of
        // the shared journal.
        for (GameObject* o : {first, second, third})
            probe(o, o->name())->journal = &visited;
        // Both changes would disturb the list being walked: the first removes a child not yet
        // visited, the second moves the current one from place 0 to the last place, 2.
        walk.arm(*hook, [&] {
            second->transform().setParent(&elsewhere->transform());
            first->transform().setSiblingIndex(2);
        });
        visited.clear();
        walk.trigger(world, *root);
        // Every child got the walk's callback once, in order.
        std::string what = std::string(".") + walk.name;
        std::vector<std::string> got;
        // A walk can bring other callbacks too, such as a disable before each destroy, so only the
        // one under test is compared.
        for (const std::string& v : visited)
            if (v.ends_with(what)) got.push_back(v);
        EXPECT_EQ((std::vector<std::string>{"First" + what, "Second" + what, "Third" + what}), got);
        EXPECT_TRUE(engine.log().contains("setParent refused: /Root is walking its children; /Root/Second "
                                          "keeps its parent; set it after the "
                                          "callback instead"));
        EXPECT_TRUE(
            engine.log().contains("setSiblingIndex refused: /Root is walking its children; /Root/First "
                                  "keeps its place"));
        // The refused child has not been added to the other parent either, so neither list
        // changed.
        EXPECT_EQ(0u, elsewhere->children().size());
        world.destroyImmediate(elsewhere);
        // Goes through the reference because the destroy walk has already freed the root; the
        // plain pointer would dangle there. The clean-up leaves the paths "/Root" and "/Elsewhere"
        // free for the next round.
        world.destroyImmediate(rootRef.get());
    }
    // Outside a walk the same change goes through.
    GameObject* root = world.createObject("Root");
    GameObject* child = world.createObject("Child", root);
    GameObject* other = world.createObject("Other");
    child->transform().setParent(&other->transform());
    EXPECT_EQ(other, child->parent());
}

TEST_F(LifecycleTest, ReparentingFromAFindVisitorIsRefused) {
    GameObject* a = world.createObject("A");
    GameObject* b = world.createObject("B");
    world.forEachObject([&](GameObject& o) {
        // B is a root itself, so giving it a parent would take it out of the root list while that
        // list is being walked.
        if (&o == b) o.transform().setParent(&a->transform());
    });
    EXPECT_EQ(nullptr, b->parent());
    EXPECT_TRUE(
        engine.log().contains("setParent refused: the world is walking its roots; /B keeps its parent; "
                              "set it after the callback instead"));
}

TEST_F(LifecycleTest, ParentingLoopIsRefusedWithALogLine) {
    GameObject* root = world.createObject("Root");
    GameObject* child = world.createObject("Child", root);
    GameObject* grandchild = world.createObject("Grandchild", child);
    // Root is an ancestor of Grandchild, so accepting this would close a loop that no walk up or
    // down the tree could leave. The next line tries the shortest loop, an object as its own
    // parent.
    root->transform().setParent(&grandchild->transform());
    root->transform().setParent(&root->transform());
    EXPECT_EQ(nullptr, root->parent());
    EXPECT_EQ(child, grandchild->parent());
    EXPECT_TRUE(engine.log().contains(
        "setParent refused: /Root cannot become a child of its descendant /Root/Child/Grandchild"));
    EXPECT_TRUE(engine.log().contains("setParent refused: /Root cannot become a child of itself"));
}

TEST(TransformTest, SetParentKeepsWorldPose) {
    Engine engine;
    World& world = engine.world();
    GameObject* parent = world.createObject("Parent");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setRotation(Quat::euler(0, 90, 0));
    GameObject* child = world.createObject("Child");
    child->transform().setPosition({1, 2, 3});
    // With true, the local position and rotation are worked out anew so that the child stays at
    // (1, 2, 3) in the world, although the parent is moved and turned.
    child->transform().setParent(&parent->transform(), true);
    Vec3 p = child->transform().position();
    EXPECT_NEAR(1, p.x, 1e-4);
    EXPECT_NEAR(2, p.y, 1e-4);
    EXPECT_NEAR(3, p.z, 1e-4);
    child->transform().setParent(nullptr, true);
    EXPECT_NEAR(1, child->transform().position().x, 1e-4);
    // Without keeping the pose the local values carry over.
    child->transform().setLocalPosition({1, 0, 0});
    child->transform().setParent(&parent->transform(), false);
    // The parent's turn of 90 degrees about y takes the local (1, 0, 0) to (0, 0, -1), and its
    // position adds 10 on x, which gives (10, 0, -1).
    EXPECT_NEAR(10, child->transform().position().x, 1e-4);
    EXPECT_NEAR(-1, child->transform().position().z, 1e-4);
}

TEST(TransformTest, EulerLookRotationAndSlerp) {
    for (Vec3 e : {Vec3{0, 0, 0}, Vec3{30, 45, 10}, Vec3{0, 270, 0}, Vec3{350, 10, 20}}) {
        // Different angle triples can describe one rotation, so the two rotations are compared and
        // not the three numbers.
        Vec3 back = Quat::euler(e).eulerAngles();
        EXPECT_LT(Quat::angle(Quat::euler(e), Quat::euler(back)), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
    Quat look = Quat::lookRotation({1, 0, 0});
    // Turning the forward vector has to give the direction that was asked for, here along x.
    Vec3 f = look * Vec3::forward();
    EXPECT_NEAR(1, f.x, 1e-5);
    Quat half = Quat::slerp(Quat::identity(), Quat::euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(45, half.eulerAngles().y, 1e-3);
    EXPECT_EQ(Vec3(1, 0, 0), Vec3::moveTowards({0, 0, 0}, {3, 0, 0}, 1));
    // Only 0.5 is left and the step allows 1, so the result stops at the target instead of passing
    // it.
    EXPECT_EQ(Vec3(3, 0, 0), Vec3::moveTowards({2.5f, 0, 0}, {3, 0, 0}, 1));
}

TEST(FindTest, ByNamePathTagAndType) {
    Engine engine;
    World& world = engine.world();
    GameObject* a = world.createObject("A");
    GameObject* b = world.createObject("B", a);
    b->setTag("Player");
    GameObject* hidden = world.createObject("Hidden", a);
    hidden->setActive(false);
    EXPECT_EQ(b, world.find("B"));
    EXPECT_EQ(b, world.find("/A/B"));
    // A search by name skips inactive objects, while findByPath below reaches them.
    EXPECT_EQ(nullptr, world.find("Hidden"));
    EXPECT_EQ(hidden, world.findByPath("/A/Hidden"));
    EXPECT_EQ(b, world.findWithTag("Player"));
    struct Marker : Component {};
    // Added first and on the inactive object, so getting m2 from findFirst shows that inactive
    // objects are skipped, not that the oldest component wins.
    auto* m1 = hidden->addComponent<Marker>();
    auto* m2 = b->addComponent<Marker>();
    EXPECT_EQ(m2, world.findFirst<Marker>());
    EXPECT_EQ(m2, a->getComponentInChildren<Marker>());
    // The search upwards begins at the object itself and finds its marker although the object is
    // inactive.
    EXPECT_EQ(m1, hidden->getComponentInParent<Marker>());
    // Passing true includes inactive objects, so both markers are counted.
    EXPECT_EQ(2u, a->getComponentsInChildren<Marker>(true).size());
}

} // namespace
