/*
 * Steps a world by hand to check when coroutines started on a component resume, how they end, and
 * how delayed calls by name behave beside them. The fixture registers the component type with its
 * operations, creates one host and runs a first frame. A test then starts routines, steps a known
 * number of frames of 1/60 s, and reads frame numbers, counters or handle states.
 */
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engine;

namespace {

// Records the frame number after each wait, so a test can tell when a routine resumed as well as
// whether it did.
struct Host : Component {
    std::vector<long> resumedAt;
    int calls = 0;
    void Ping() { ++calls; }
    // The body uses the host again after the wait, so the host must still exist whenever this
    // resumes.
    Routine waitSeconds(double s) {
        co_await Seconds(s);
        resumedAt.push_back(world().time().frameCount);
    }
    Routine waitFrame() {
        co_await NextFrame();
        resumedAt.push_back(world().time().frameCount);
    }
};

struct RoutineTest : ::testing::Test {
    Engine engine;
    World& world = engine.world();
    Host* host = nullptr;
    void SetUp() override {
        engine.log().setEcho(false);
        // Both names lead to the same method, so either call raises the same counter, while
        // cancelling by name can still tell them apart.
        engine.types().add<Host>("Host").op("Ping", &Host::Ping).op("Pong", &Host::Ping);
        host = world.createObject("Host")->addComponent<Host>();
        world.step(1.0f / 60); // frame 1
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(1.0f / 60);
    }
};

TEST_F(RoutineTest, ZeroWaitResumesOnTheNextFrameNotTheSame) {
    host->startRoutine(host->waitSeconds(0));
    EXPECT_TRUE(host->resumedAt.empty());
    frames(1);
    ASSERT_EQ(1u, host->resumedAt.size());
    // The routine started after frame 1, so the earliest later frame is 2.
    EXPECT_EQ(2, host->resumedAt[0]);
}

TEST_F(RoutineTest, OneSecondAtSixtyFramesResumesAfterSixtyFrames) {
    host->startRoutine(host->waitSeconds(1));
    // 59 frames make about 0.983 s, still short of the wait. The 60th completes it, and rounding
    // in the summed 1/60 steps must not push it to a 61st.
    frames(59);
    EXPECT_TRUE(host->resumedAt.empty());
    frames(1);
    EXPECT_EQ(1u, host->resumedAt.size());
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameWaitsButNotFrameWaits) {
    world.time().timeScale = 0;
    host->startRoutine(host->waitSeconds(0.5));
    host->startRoutine(host->waitFrame());
    // Two seconds of frames pass, but at scale 0 they add no game time, so the 0.5 s wait still
    // needs its full 30 frames afterwards.
    frames(120);
    EXPECT_EQ(1u, host->resumedAt.size()); // only the frame wait
    world.time().timeScale = 1;
    frames(30);
    EXPECT_EQ(2u, host->resumedAt.size());
}

TEST_F(RoutineTest, DeactivatingOwnerStopsPendingRoutineForGood) {
    host->startRoutine(host->waitSeconds(0.1));
    host->gameObject().setActive(false);
    // The wait is due after about 6 frames, so 30 frames on each side of the reactivation show
    // that it neither ran on nor came back.
    frames(30);
    host->gameObject().setActive(true);
    frames(30);
    EXPECT_TRUE(host->resumedAt.empty());
}

TEST_F(RoutineTest, StartingARoutineDoesNotStopEarlierOnes) {
    host->startRoutine(host->waitSeconds(0.1));
    host->startRoutine(host->waitSeconds(0.2));
    // The waits are due after about 6 and 12 frames, both within these 15.
    frames(15);
    EXPECT_EQ(2u, host->resumedAt.size());
}

TEST_F(RoutineTest, StopAllStopsOnlyThisComponentsRoutines) {
    Host* other = world.createObject("Other")->addComponent<Host>();
    host->startRoutine(host->waitSeconds(0.1));
    other->startRoutine(other->waitSeconds(0.1));
    host->stopAllRoutines();
    frames(10);
    EXPECT_TRUE(host->resumedAt.empty());
    EXPECT_EQ(1u, other->resumedAt.size());
}

TEST_F(RoutineTest, UntilWaitsForCondition) {
    bool go = false;
    int done = 0;
    // Captures live in the lambda object and not in the coroutine, so r and the locals it refers
    // to must stay in scope until the routine has ended.
    auto r = [&]() -> Routine {
        co_await Until([&] { return go; });
        ++done;
    };
    host->startRoutine(r());
    frames(5);
    EXPECT_EQ(0, done);
    go = true;
    frames(1);
    EXPECT_EQ(1, done);
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndRemoved) {
    auto r = []() -> Routine {
        co_await NextFrame();
        throw MissingReference("a reference is not set");
    };
    host->startRoutine(r());
    // The first frame resumes the routine and it throws. The exception must end up in the log and
    // not leave the step, or the test would stop here.
    frames(2);
    EXPECT_EQ(0u, world.routines().activeCount());
    EXPECT_TRUE(engine.log().lines().back().text.find("failed") != std::string::npos);
}

TEST_F(RoutineTest, InvokeCallsARegisteredOperationAfterDelay) {
    host->invoke("Ping", 0.5f);
    // 0.5 s is 30 frames, so the call is not yet due after 29.
    frames(29);
    EXPECT_EQ(0, host->calls);
    frames(1);
    EXPECT_EQ(1, host->calls);
    host->invoke("NoSuchOperation", 0);
    frames(1);
    EXPECT_TRUE(engine.log().contains("Invoke: Host has no operation NoSuchOperation"));
}

TEST_F(RoutineTest, RoutineMayDeactivateItsOwnObject) {
    auto r = [this]() -> Routine {
        co_await NextFrame();
        // The owner is switched off from inside its own routine. The body runs on to the next wait
        // and is not resumed from there.
        host->gameObject().setActive(false);
        co_await NextFrame();
        host->calls = 99; // never reached
    };
    host->startRoutine(r());
    frames(5);
    EXPECT_EQ(0, host->calls);
}

// How a routine ended, read through its handle, for each way of ending.
TEST_F(RoutineTest, HandleReportsEachWayARoutineEnds) {
    struct Case {
        const char* name;
        std::function<Routine()> body;
        std::function<void(const RoutineHandle&)> after; // acts once it waits
        RoutineState end;
    };
    // Two waits keep the routine pending while the case acts on it, and the three frames stepped
    // below are enough for it to finish.
    auto twoFrames = []() -> Routine {
        co_await NextFrame();
        co_await NextFrame();
    };
    std::vector<Case> cases = {
        {"runs to its end", twoFrames, [](const RoutineHandle&) {}, RoutineState::Finished},
        {"stopped by its handle", twoFrames, [this](const RoutineHandle& r) { host->stopRoutine(r); },
         RoutineState::Stopped},
        {"object deactivated", twoFrames,
         [this](const RoutineHandle&) { host->gameObject().setActive(false); }, RoutineState::Stopped},
        {"component destroyed", twoFrames, [this](const RoutineHandle&) { world.destroy(host); },
         RoutineState::Stopped},
        {"throws",
         []() -> Routine {
             co_await NextFrame();
             throw MissingReference("a reference is not set");
         },
         [](const RoutineHandle&) {}, RoutineState::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases deactivate or destroy the host, so each gets a new one. The actions read the
        // host member when they are called and therefore act on this one.
        host = world.createObject(c.name)->addComponent<Host>();
        RoutineHandle r = host->startRoutine(c.body());
        EXPECT_EQ(RoutineState::Waiting, r.state());
        EXPECT_TRUE(r.running());
        c.after(r);
        frames(3);
        // The handle must stay readable after the routine has ended, even when its component was
        // destroyed.
        EXPECT_EQ(c.end, r.state());
        EXPECT_FALSE(r.running());
    }
    EXPECT_EQ(0u, world.routines().activeCount());
}

TEST_F(RoutineTest, RoutineOnAnInactiveObjectNeverRunsAndReadsStopped) {
    host->gameObject().setActive(false);
    RoutineHandle r = host->startRoutine(host->waitFrame());
    EXPECT_EQ(RoutineState::Stopped, r.state());
    EXPECT_TRUE(engine.log().contains("routine not started: /Host is inactive"));
    // A handle that was never given a routine reads the same as one whose routine was stopped.
    EXPECT_EQ(RoutineState::Stopped, RoutineHandle().state());
}

TEST_F(RoutineTest, RoutineMayStopItselfWhileItRuns) {
    // Filled only when startRoutine returns. The body already runs up to its first wait inside
    // that call, so it has to wait a frame before it may use this handle.
    RoutineHandle self;
    int after = 0;
    auto r = [&]() -> Routine {
        co_await NextFrame();
        host->stopRoutine(self);
        // The state changes at once, although the body is still running and goes on to its next
        // wait.
        EXPECT_EQ(RoutineState::Stopped, self.state());
        co_await NextFrame();
        ++after; // never reached
    };
    self = host->startRoutine(r());
    frames(3);
    EXPECT_EQ(0, after);
    EXPECT_EQ(0u, world.routines().activeCount());
}

// A routine awaiting another goes on in the frame the other ends, with its end
// state, whichever of the two was started first; an ended one is not waited for.
TEST_F(RoutineTest, AwaitingARoutineResumesInTheFrameItEnds) {
    for (bool awaiterFirst : {true, false}) {
        SCOPED_TRACE(awaiterFirst ? "awaiter started first" : "awaited started first");
        RoutineHandle awaited;
        long resumedAt = -1;
        RoutineState seen = RoutineState::Running;
        // Used when the awaited routine is already running; parent covers the other order by
        // starting it itself. Both refer to locals of this loop pass, which is sound because the
        // routines end within the two frames stepped below.
        auto waiter = [&]() -> Routine {
            seen = co_await awaited;
            resumedAt = world.time().frameCount;
        };
        auto child = [&]() -> Routine {
            co_await NextFrame();
            co_await NextFrame();
        };
        // The awaited routine starts inside the awaiter's first step.
        auto parent = [&]() -> Routine {
            awaited = host->startRoutine(child());
            seen = co_await awaited;
            resumedAt = world.time().frameCount;
        };
        if (awaiterFirst) {
            host->startRoutine(parent());
        } else {
            awaited = host->startRoutine(child());
            host->startRoutine(waiter());
        }
        long started = world.time().frameCount;
        frames(1);
        EXPECT_EQ(-1, resumedAt);
        frames(1);
        // Two frame waits end two frames after the start: on the first pass started is 1 and the
        // awaiter resumes in frame 3, on the second 3 and 5.
        EXPECT_EQ(started + 2, resumedAt);
        EXPECT_EQ(RoutineState::Finished, seen);
    }
    int done = 0;
    auto instant = []() -> Routine { co_return; };
    auto r = [&]() -> Routine {
        RoutineState end = co_await host->startRoutine(instant());
        EXPECT_EQ(RoutineState::Finished, end);
        ++done;
    };
    host->startRoutine(r());
    // No frame is stepped here: the inner routine ends while it is being started, so the outer one
    // passes its await without suspending.
    EXPECT_EQ(1, done);
}

TEST_F(RoutineTest, AwaitingAStoppedRoutineYieldsStopped) {
    Host* other = world.createObject("Other")->addComponent<Host>();
    // Ten seconds is far beyond the frames stepped here, so only the deactivation can end this
    // wait.
    RoutineHandle awaited = other->startRoutine(other->waitSeconds(10));
    RoutineState seen = RoutineState::Running;
    auto r = [&]() -> Routine { seen = co_await awaited; };
    host->startRoutine(r());
    frames(1);
    other->gameObject().setActive(false);
    frames(1);
    EXPECT_EQ(RoutineState::Stopped, seen);
}

// Invokes and routines are stopped each by their own call.
TEST_F(RoutineTest, CancelInvokeLeavesRoutinesAndStopAllLeavesInvokes) {
    RoutineHandle r = host->startRoutine(host->waitSeconds(0.5));
    host->invoke("Ping", 0.5f);
    host->invoke("Pong", 0.5f);
    EXPECT_TRUE(host->isInvoking("Ping"));
    host->cancelInvoke("Ping");
    EXPECT_FALSE(host->isInvoking("Ping"));
    // Pong is still pending, so the question without a name stays true until the cancel without a
    // name.
    EXPECT_TRUE(host->isInvoking());
    host->cancelInvoke();
    EXPECT_FALSE(host->isInvoking());
    EXPECT_TRUE(r.running());
    frames(30);
    EXPECT_EQ(0, host->calls);
    EXPECT_EQ(1u, host->resumedAt.size());

    // The reverse case: the invoke still fires and raises calls to 1, while resumedAt keeps the
    // single entry from the first half.
    host->invoke("Ping", 0.5f);
    host->startRoutine(host->waitSeconds(0.5));
    host->stopAllRoutines();
    frames(30);
    EXPECT_EQ(1, host->calls);
    EXPECT_EQ(1u, host->resumedAt.size());
}

} // namespace
