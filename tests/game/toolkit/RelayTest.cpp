/*
 * Tests components that pass a moment on to an event list: after a delay, after a countdown shown
 * as text, or when their object awakes, starts, is enabled or is disabled. Time moves only through
 * frames(), in steps of a sixtieth of a second, so what happens inside a call can be told apart
 * from what waits for a frame. Where activation itself is under test, the object is switched off
 * before the component is added, so that its listeners are in place before the first event.
 */
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/toolkit/DelayTriggerEvent.h"
#include "game/toolkit/EventTriggers.h"
#include "game/toolkit/EventTriggersDelay.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace game;

namespace {

struct RelayTest : ::testing::Test {
    std::vector<std::string> seen; // outlives the engine, whose teardown still fires events
    Engine engine;
    World& world = engine.world();
    int fired = 0;
    void SetUp() override { engine.log().setEcho(false); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(1.0f / 60);
    }
};

TEST_F(RelayTest, DelayTriggerWithTextFiresAtOnceForZeroWithoutShowingIt) {
    GameObject* label = world.createObject("Timer");
    auto* text = label->addComponent<Text>();
    label->setActive(false);
    auto* relay = world.createObject("Relay")->addComponent<DelayTriggerEvent>();
    relay->TimerText = Ref<Text>(text);
    relay->Events.addListener([&] { ++fired; });
    // With a text attached, a delay of zero fires inside this call. The label stays off and its
    // text empty, so no "0" flashes up.
    relay->TriggerEvent(0);
    EXPECT_EQ(1, fired);
    EXPECT_FALSE(label->activeSelf());
    EXPECT_EQ("", text->text);
}

TEST_F(RelayTest, DelayTriggerCountdownShowsWholeSecondsLeft) {
    GameObject* label = world.createObject("Timer");
    auto* text = label->addComponent<Text>();
    auto* relay = world.createObject("Relay")->addComponent<DelayTriggerEvent>();
    relay->TimerText = Ref<Text>(text);
    relay->Events.addListener([&] { ++fired; });
    frames(1);
    relay->TriggerEvent(3);
    // The first number is recorded before any frame runs, which shows that the countdown writes it
    // as soon as it is triggered.
    seen.push_back(text->text);
    // Two hundred frames are about 3.3 seconds, enough for the delay of 3 while still ending if
    // nothing fires. Only changes of text are kept, so each number appears once however many
    // frames it lasts.
    for (int i = 0; i < 200 && fired == 0; ++i) {
        frames(1);
        if (seen.back() != text->text) seen.push_back(text->text);
    }
    EXPECT_EQ(1, fired);
    EXPECT_FALSE(label->activeSelf());
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1", "0"}), seen);
}

TEST_F(RelayTest, DelayTriggerWithoutTextFiresOnNextFrameForZero) {
    auto* relay = world.createObject("Relay")->addComponent<DelayTriggerEvent>();
    relay->Events.addListener([&] { ++fired; });
    relay->TriggerEvent(0);
    // Without a text even a delay of zero waits for the next frame, unlike the case with a text,
    // so callers can't count on the events having run when the call returns.
    EXPECT_EQ(0, fired);
    frames(1);
    EXPECT_EQ(1, fired);
}

TEST_F(RelayTest, EnableDelayRestartsOnEachEnableAndDiesWithTheObject) {
    GameObject* o = world.createObject("Delayed");
    o->setActive(false);
    auto* relay = o->addComponent<EventTriggersDelay>();
    relay->EnableDelay = 0.5f;
    relay->OnEnableEvent.addListener([&] { ++fired; });
    o->setActive(true);
    // Twenty frames are a third of a second, short of the half-second delay.
    frames(20);
    o->setActive(false); // cancels the pending wait
    frames(40);
    EXPECT_EQ(0, fired);
    o->setActive(true);
    // Thirty frames are the full half second, counted from the second enable.
    frames(30);
    EXPECT_EQ(1, fired);
}

TEST_F(RelayTest, EventTriggersFireAtEachMoment) {
    GameObject* o = world.createObject("T");
    o->setActive(false);
    auto* t = o->addComponent<EventTriggers>();
    t->OnAwakeEvent.addListener([&] { seen.push_back("awake"); });
    t->OnEnableEvent.addListener([&] { seen.push_back("enable"); });
    t->OnStartEvent.addListener([&] { seen.push_back("start"); });
    t->OnDisableEvents.addListener([&] { seen.push_back("disable"); });
    o->setActive(true);
    frames(1);
    // Switching off and on again raises disable and enable, but awake is not repeated.
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ((std::vector<std::string>{"awake", "enable", "start", "disable", "enable"}), seen);
}

TEST_F(RelayTest, EventListsWiredInALoopAreCutOffInsteadOfOverflowingTheStack) {
    // An object whose enable event switches it off and on again re-enters itself forever.
    GameObject* o = world.createObject("Loop");
    o->setActive(false);
    auto* t = o->addComponent<EventTriggers>();
    const OperationInfo* setActive =
        engine.types().gameObjectType().findOperation("SetActive", ParamKind::Bool);
    // The pointer is stored in both list entries below, so the test must stop here if the lookup
    // finds nothing.
    ASSERT_NE(nullptr, setActive);
    // The entries run in order: the first switches the object off, and the second switches it on,
    // which raises the same enable event from inside itself.
    t->OnEnableEvent.addPersistent({Ref<GameObject>(o), nullptr, setActive, Value(false), "loop.json: /0"});
    t->OnEnableEvent.addPersistent({Ref<GameObject>(o), nullptr, setActive, Value(true), "loop.json: /1"});
    int enables = 0;
    t->OnEnableEvent.addListener([&] { ++enables; });
    o->setActive(true);
    // The exact depth of the cut-off is left open; what matters is that the list ran at all and
    // stopped well before 100 rounds.
    EXPECT_GT(enables, 0);
    EXPECT_LT(enables, 100);
    bool reported = false;
    for (auto& line : engine.log().lines())
        reported = reported || line.text.find("wired in a loop") != std::string::npos;
    EXPECT_TRUE(reported);
    frames(1); // the world goes on
}

} // namespace
