/*
 * Tests the lists through which GameManager calls components once per frame or once per physics
 * step. Test components join a list when enabled and leave it when disabled, and each per-frame
 * tick appends its object's name to a shared trace. A test sets up tickers, calls frame() and
 * compares the names, which shows both who was called and in what order. Many cases change the
 * list, destroy objects or throw from inside a tick, because the rules for a pass under way differ
 * from those for the next one.
 */
#include "GameSceneFixture.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/IFixedUpdateOptimizer.h"
#include "game/core/IUpdateOptimizer.h"

#include <functional>
#include <stdexcept>

using namespace engine;
using namespace game;

namespace {

// A per-frame ticker that writes its object's name to a shared trace.
struct Ticker : Component, IUpdateOptimizer {
    // Owned by the fixture; null means the ticks are not recorded.
    std::vector<std::string>* trace = nullptr;
    // Runs after the name is recorded, so a ticker that throws or destroys something still appears
    // in the trace.
    std::function<void(Ticker&)> onTick;
    // Set to false to leave the entry on the list when the component is disabled or destroyed.
    bool leavesOnDisable = true;

    void onEnable() override { AddUpdate(); }
    void onDisable() override {
        if (leavesOnDisable) RemoveUpdate();
    }
    // Joining and leaving bind the same method and object, which is how a leave finds the entry to
    // remove.
    void AddUpdate() override { GameManager::JoinUpdate(CallbackList::bind<&Ticker::TickUpdate>(this)); }
    void RemoveUpdate() override { GameManager::LeaveUpdate(CallbackList::bind<&Ticker::TickUpdate>(this)); }
    void TickUpdate() override {
        if (trace) trace->push_back(gameObject().name());
        if (onTick) onTick(*this);
    }
};

struct FixedTicker : Component, IFixedUpdateOptimizer {
    int ticks = 0;
    void onEnable() override { AddFixedUpdate(); }
    void onDisable() override { RemoveFixedUpdate(); }
    void AddFixedUpdate() override {
        GameManager::JoinFixedUpdate(CallbackList::bind<&FixedTicker::FixedTickUpdate>(this));
    }
    void RemoveFixedUpdate() override {
        GameManager::LeaveFixedUpdate(CallbackList::bind<&FixedTicker::FixedTickUpdate>(this));
    }
    void FixedTickUpdate() override { ++ticks; }
};

// Counts the engine's own physics steps, to compare against.
struct StepCounter : Component {
    // Driven by the engine directly and not by GameManager, so it gives an independent count of
    // physics steps.
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

struct TickDispatchTest : gametest::GameSceneFixture {
    std::vector<std::string> trace;

    void SetUp() override {
        build();
        // Runs start-up before a test adds its tickers, then drops the messages so that log checks
        // see just what the test caused.
        frames(1);
        log.clear();
    }

    Ticker* ticker(const std::string& name) {
        // The component is enabled, and so joins, inside addComponent; creation order is therefore
        // join order.
        auto* t = world.createObject(name)->addComponent<Ticker>();
        t->trace = &trace;
        return t;
    }
    // The names called during one frame.
    std::vector<std::string> frame() {
        // Cleared first, so the result holds the calls of this one frame.
        trace.clear();
        frames(1);
        return trace;
    }
    using Names = std::vector<std::string>;
};

TEST_F(TickDispatchTest, EnabledComponentsTickOncePerFrameInJoinOrder) {
    ticker("A");
    ticker("B");
    ticker("C");
    EXPECT_EQ((Names{"A", "B", "C"}), frame());
    EXPECT_EQ((Names{"A", "B", "C"}), frame());
}

TEST_F(TickDispatchTest, LeavingInsideOwnTickKeepsTheRestOfThePassAndStopsFromNextFrame) {
    ticker("A");
    // B removes itself while the pass stands at its own entry; C, which comes after it, must not
    // be skipped.
    ticker("B")->onTick = [](Ticker& self) { self.RemoveUpdate(); };
    ticker("C");
    EXPECT_EQ((Names{"A", "B", "C"}), frame());
    EXPECT_EQ((Names{"A", "C"}), frame());
}

TEST_F(TickDispatchTest, ChangesDuringAPassShowFromTheNextPass) {
    Ticker* late = nullptr;
    Ticker* c = nullptr;
    ticker("A")->onTick = [&](Ticker&) {
        // A later entry leaves and a new one joins while the pass is under way.
        if (!late) {
            // D joins and C leaves while A ticks, yet this pass still runs A, B, C. The next one
            // runs A, B, D. The guard on `late` makes the change happen once.
            late = ticker("D");
            c->setEnabled(false);
        }
    };
    ticker("B");
    c = ticker("C");
    EXPECT_EQ((Names{"A", "B", "C"}), frame());
    EXPECT_EQ((Names{"A", "B", "D"}), frame());
}

TEST_F(TickDispatchTest, JoiningTwiceTicksTwiceAndOneLeaveRemovesTheLastEntry) {
    Ticker* a = ticker("A");
    ticker("B");
    // Enabling already added one entry, so the list now reads A, B, A.
    a->AddUpdate();
    EXPECT_EQ((Names{"A", "B", "A"}), frame());
    a->RemoveUpdate();
    // The later of the two entries went, so A still ticks before B.
    EXPECT_EQ((Names{"A", "B"}), frame());
    a->RemoveUpdate();
    a->RemoveUpdate(); // not on the list any more: nothing changes
    EXPECT_EQ((Names{"B"}), frame());
}

TEST_F(TickDispatchTest, AListLeftByEveryoneIsHeldAsNoList) {
    // Switches off the fixture's own ticking components, so that the size below counts this test's
    // entries alone.
    input->setEnabled(false);
    cameras->setEnabled(false);
    hud->setEnabled(false);
    Ticker* a = ticker("A");
    a->AddUpdate();
    EXPECT_EQ(2u, gm->m_TickUpdate.size());
    // Disabling removes one of the two entries, and the explicit leave removes the other.
    a->setEnabled(false);
    a->RemoveUpdate();
    EXPECT_TRUE(gm->m_TickUpdate.empty());
    EXPECT_TRUE(frame().empty());
}

TEST_F(TickDispatchTest, LeavingAfterTheGameManagerIsDestroyedDoesNothing) {
    Ticker* a = ticker("A");
    frames(1);
    // The destruction is carried out by the following frame, so one is run before the log is
    // cleared.
    world.destroy(&gm->gameObject());
    frames(1);
    log.clear();
    // Disabling on destruction still calls LeaveUpdate, now with no manager to leave; it must not
    // log anything.
    world.destroy(&a->gameObject());
    frames(1);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST_F(TickDispatchTest, AFailureEndsThePassIsLoggedAndTheNextFrameStartsAgain) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* reason;
    };
    const Case cases[] = {
        {"exception", [] { throw std::runtime_error("boom"); }, "boom"},
        {"missing reference",
         [] {
             // Following an unset Ref has to end as a logged failure with this reason, not as a
             // crash.
             Ref<Ticker> none;
             none->trace = nullptr;
         },
         "a reference is not set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        int failures = 1;
        std::vector<Ticker*> made{ticker("A"), ticker("B"), ticker("C")};
        made[1]->onTick = [&](Ticker&) {
            // Counts down from 1, so B fails on its first tick and works from the second on.
            if (failures-- > 0) c.fail();
        };
        // B is in the trace because it records its name before failing; C is missing because the
        // failure ends the pass.
        EXPECT_EQ((Names{"A", "B"}), frame());
        ASSERT_EQ(1u, errorsAndWarnings());
        const std::string& line = log.lines().back().text;
        EXPECT_NE(std::string::npos, line.find("TickUpdate of"));
        EXPECT_NE(std::string::npos, line.find("/B"));
        EXPECT_NE(std::string::npos, line.find(c.reason));
        EXPECT_EQ((Names{"A", "B", "C"}), frame());
        // Removes the three tickers so that the next case starts with none of them on the list.
        for (auto* t : made)
            world.destroyImmediate(&t->gameObject());
    }
}

TEST_F(TickDispatchTest, AComponentDestroyedWithoutLeavingIsNotCalledAgain) {
    // The fixture's components are on the list as well, so sizes are compared with this starting
    // count.
    size_t base = gm->m_TickUpdate.size();
    ticker("A");
    Ticker* b = ticker("B");
    b->leavesOnDisable = false;
    ticker("C");
    frames(1);
    world.destroy(&b->gameObject());
    frames(1);
    EXPECT_EQ((Names{"A", "C"}), frame());
    // Three joined and two remain: the entry B left behind has been dropped from the list, not
    // merely passed over.
    EXPECT_EQ(base + 2, gm->m_TickUpdate.size());
}

// Destroyed at once by an earlier tick of the same pass: never called again,
// whether it was still listed or had left during the pass (a leave only shows
// from the next pass, a destruction at once).
TEST_F(TickDispatchTest, AComponentDestroyedDuringAPassIsNotCalledLaterInIt) {
    for (bool leavesFirst : {false, true}) {
        SCOPED_TRACE(leavesFirst ? "left during the pass, then destroyed" : "destroyed while listed");
        Ticker* a = ticker("A");
        Ticker* b = ticker("B");
        Ticker* c = ticker("C");
        // With leaving on disable switched off, the destruction itself has to stop the call; in
        // the second round the explicit leave in A's tick is the sole one.
        b->leavesOnDisable = false;
        a->onTick = [&, leavesFirst](Ticker&) {
            if (leavesFirst) b->RemoveUpdate();
            world.destroyImmediate(&b->gameObject());
        };
        EXPECT_EQ((Names{"A", "C"}), frame());
        // Must go before the next frame, since the callback would use the destroyed B again.
        a->onTick = nullptr;
        EXPECT_EQ((Names{"A", "C"}), frame());
        world.destroyImmediate(&a->gameObject());
        world.destroyImmediate(&c->gameObject());
    }
}

TEST_F(TickDispatchTest, AGameManagerDestroyedByATickEndsThePass) {
    Ticker* a = ticker("A");
    ticker("B");
    // Destroys the manager while its own pass is running: B, next in line, is not called, and
    // later frames have no manager to tick anyone.
    a->onTick = [&](Ticker&) { world.destroyImmediate(&gm->gameObject()); };
    EXPECT_EQ((Names{"A"}), frame());
    EXPECT_TRUE(frame().empty());
}

// Every component ticked while enabled joins on enable and leaves on disable,
// and its registered operations join and leave the same entry.
TEST_F(TickDispatchTest, ComponentsTickedWhileEnabledJoinAndLeaveWithOneBinder) {
    // physicsStep picks both the list to watch and the names of the operations to look up.
    struct Case {
        const char* type;
        bool physicsStep;
    };
    const Case cases[] = {{"AudioManager", false},
                          {"CameraManager", false},
                          {"UIManager", false},
                          {"ControllerInputManager", false},
                          {"GroundMechanics", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CallbackList& list = c.physicsStep ? gm->m_FixedTickUpdate : gm->m_TickUpdate;
        const TypeInfo* type = engine.types().find(c.type);
        ASSERT_NE(nullptr, type);
        auto op = [&](const char* name) {
            // Found through the type registry, so the test covers the operations as registered and
            // not just the C++ methods.
            const OperationInfo* info = type->findOperation(name, ParamKind::None);
            EXPECT_NE(nullptr, info) << name;
            return info;
        };
        const char* join = c.physicsStep ? "AddFixedUpdate" : "AddUpdate";
        const char* leave = c.physicsStep ? "RemoveFixedUpdate" : "RemoveUpdate";
        ASSERT_TRUE(op(c.physicsStep ? "FixedTickUpdate" : "TickUpdate"));
        size_t before = list.size();
        Component* made =
            world.createObject(std::string("Made") + c.type)->addComponent(engine.types().create(c.type));
        EXPECT_EQ(before + 1, list.size()) << "joins when enabled";
        // Called by name, yet it must remove the entry that enabling added; a binding to a
        // different function would leave the size at before + 1.
        op(leave)->call(*made, Value{});
        EXPECT_EQ(before, list.size()) << "its leave removes the entry its enable added";
        // Puts the entry back so that disabling has one to remove.
        op(join)->call(*made, Value{});
        made->setEnabled(false);
        EXPECT_EQ(before, list.size()) << "leaves when disabled";
        made->setEnabled(true);
        EXPECT_EQ(before + 1, list.size());
        // Destroyed while enabled, so the entry has to go with the component.
        world.destroyImmediate(&made->gameObject());
        EXPECT_EQ(before, list.size());
    }
}

TEST_F(TickDispatchTest, PhysicsStepListRunsOncePerPhysicsStep) {
    auto* fixed = world.createObject("Body")->addComponent<FixedTicker>();
    auto* reference = world.createObject("Reference")->addComponent<StepCounter>();
    frames(120);
    // A lower bound that proves physics really ran; without it the equality below would also hold
    // at 0 and 0.
    EXPECT_GT(reference->steps, 90);
    EXPECT_EQ(reference->steps, fixed->ticks);
    fixed->setEnabled(false);
    // Both counts are taken after disabling: over the next 30 frames the reference must grow while
    // the ticker stands still.
    int ticks = fixed->ticks, steps = reference->steps;
    frames(30);
    EXPECT_GT(reference->steps, steps);
    EXPECT_EQ(ticks, fixed->ticks) << "no physics-step ticks while disabled";
}

TEST_F(TickDispatchTest, JoiningWithoutAGameManagerWarnsAndDoesNotTick) {
    world.destroyImmediate(&gm->gameObject());
    Ticker* a = ticker("A");
    // The join happens while the component is enabled, so the warning is already logged when
    // ticker() returns.
    EXPECT_TRUE(log.lines().back().text.find("no GameManager") != std::string::npos);
    EXPECT_TRUE(frame().empty());
    a->setEnabled(false);
}

} // namespace
