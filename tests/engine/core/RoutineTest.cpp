#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Host : Component {
    std::vector<long> resumedAt;
    int calls = 0;
    void Ping() { ++calls; }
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
        engine.types().add<Host>("Host").op("Ping", &Host::Ping);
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
    EXPECT_EQ(2, host->resumedAt[0]);
}

TEST_F(RoutineTest, OneSecondAtSixtyFramesResumesAfterSixtyFrames) {
    host->startRoutine(host->waitSeconds(1));
    frames(59);
    EXPECT_TRUE(host->resumedAt.empty());
    frames(1);
    EXPECT_EQ(1u, host->resumedAt.size());
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameWaitsButNotFrameWaits) {
    world.time().timeScale = 0;
    host->startRoutine(host->waitSeconds(0.5));
    host->startRoutine(host->waitFrame());
    frames(120);
    EXPECT_EQ(1u, host->resumedAt.size()); // only the frame wait
    world.time().timeScale = 1;
    frames(30);
    EXPECT_EQ(2u, host->resumedAt.size());
}

TEST_F(RoutineTest, DeactivatingOwnerStopsPendingRoutineForGood) {
    host->startRoutine(host->waitSeconds(0.1));
    host->gameObject().setActive(false);
    frames(30);
    host->gameObject().setActive(true);
    frames(30);
    EXPECT_TRUE(host->resumedAt.empty());
}

TEST_F(RoutineTest, StartingARoutineDoesNotStopEarlierOnes) {
    host->startRoutine(host->waitSeconds(0.1));
    host->startRoutine(host->waitSeconds(0.2));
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
    frames(2);
    EXPECT_EQ(0u, world.routines().activeCount());
    EXPECT_TRUE(engine.log().lines().back().text.find("failed") != std::string::npos);
}

TEST_F(RoutineTest, InvokeCallsARegisteredOperationAfterDelay) {
    host->invoke("Ping", 0.5f);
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
        host->gameObject().setActive(false);
        co_await NextFrame();
        host->calls = 99; // never reached
    };
    host->startRoutine(r());
    frames(5);
    EXPECT_EQ(0, host->calls);
}

} // namespace
