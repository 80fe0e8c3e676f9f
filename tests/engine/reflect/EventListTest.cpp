#include "engine/reflect/EventList.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace engine;

namespace {

struct Bell : Component {
    EventList OnRing;
    int hits = 0;
    void Hit() { ++hits; }
    void Ring() { OnRing.invoke(); }
};

// Listens to a bell until its connection is ended.
struct Listener : Component {
    EventConnection connection;
    int heard = 0;
    void listenTo(Bell& bell) {
        connection = bell.OnRing.addListener([this] { ++heard; });
    }
};

struct EventListTest : ::testing::Test {
    Engine engine;
    World& world = engine.world();
    Bell* bell = nullptr;
    void SetUp() override {
        engine.log().setEcho(false);
        engine.types().add<Bell>("Bell").op("Hit", &Bell::Hit).op("Ring", &Bell::Ring);
        bell = world.createObject("Bell")->addComponent<Bell>();
    }
    PersistentCall callTo(Bell& target, const char* op) {
        PersistentCall call;
        call.target = &target.gameObject();
        call.type = engine.types().find("Bell");
        call.operation = call.type->findOperation(op, ParamKind::None);
        call.source = "test.json: /OnRing";
        return call;
    }
};

// Whichever way the owner of a listener goes, the listener is not called again,
// and the calls around it still run.
TEST_F(EventListTest, ListenerWhoseOwnerIsGoneIsNotCalled) {
    struct Case {
        const char* name;
        std::function<void(World&, Component&)> removeOwner;
        bool objectSurvives;
    };
    std::vector<Case> cases = {
        {"component destroyed", [](World& w, Component& c) { w.destroy(&c); }, true},
        {"object destroyed", [](World& w, Component& c) { w.destroy(&c.gameObject()); }, false},
        {"object destroyed at once", [](World& w, Component& c) { w.destroyImmediate(&c.gameObject()); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bell* target = world.createObject("Target")->addComponent<Bell>();
        Bell* source = world.createObject("Source")->addComponent<Bell>();
        source->OnRing.addPersistent(callTo(*target, "Hit"));
        auto* owner = world.createObject("Owner")->addComponent<Listener>();
        int byComponent = 0, byObject = 0, byOther = 0;
        source->OnRing.addListener(*owner, [&] { ++byComponent; });
        source->OnRing.addListener(owner->gameObject(), [&] { ++byObject; });
        source->OnRing.addListener(*target, [&] { ++byOther; });
        source->Ring();
        c.removeOwner(world, *owner);
        world.step(1.0f / 60);
        source->Ring();
        EXPECT_EQ(1, byComponent);
        EXPECT_EQ(c.objectSurvives ? 2 : 1, byObject);
        EXPECT_EQ(2, byOther);
        EXPECT_EQ(2, target->hits);
        EXPECT_EQ(c.objectSurvives ? 2u : 1u, source->OnRing.listenerCount());
    }
}

TEST_F(EventListTest, ConnectionEndsItsListenerAndOutlivesTheList) {
    auto* listener = world.createObject("Listener")->addComponent<Listener>();
    listener->listenTo(*bell);
    bell->Ring();
    EXPECT_EQ(1, listener->heard);
    EXPECT_TRUE(listener->connection.connected());
    listener->connection.disconnect();
    bell->Ring();
    EXPECT_EQ(1, listener->heard);
    EXPECT_FALSE(listener->connection.connected());
    EXPECT_EQ(0u, bell->OnRing.listenerCount());

    // The list goes first: the connection must still end safely.
    listener->listenTo(*bell);
    world.destroyImmediate(&bell->gameObject());
    EXPECT_FALSE(listener->connection.connected());
    listener->connection.disconnect();
}

// Listeners changing the list while it runs: the change shows from the next
// run, a listener that removes itself is not freed under its own call.
TEST_F(EventListTest, ListenersMayConnectAndDisconnectWhileTheListRuns) {
    std::vector<std::string> heard;
    EventConnection self;
    auto payload = std::make_shared<std::string>("self");
    self = bell->OnRing.addListener(*bell, [&, payload] {
        self.disconnect();
        heard.push_back(*payload); // its captures are still there
        bell->OnRing.addListener(*bell, [&] { heard.push_back("added"); });
    });
    bell->OnRing.addListener(*bell, [&] { heard.push_back("second"); });
    bell->Ring();
    EXPECT_EQ((std::vector<std::string>{"self", "second"}), heard);
    bell->Ring();
    EXPECT_EQ((std::vector<std::string>{"self", "second", "second", "added"}), heard);
    EXPECT_FALSE(self.connected());
    bell->OnRing.removeAllListeners();
    EXPECT_TRUE(bell->OnRing.empty());
}

TEST_F(EventListTest, ListDestroyedByItsOwnCallFinishesSafely) {
    int after = 0;
    bell->OnRing.addPersistent(callTo(*bell, "Hit"));
    bell->OnRing.addListener(*bell, [&] { world.destroyImmediate(&bell->gameObject()); });
    bell->OnRing.addListener([&] { ++after; });
    bell->Ring();
    EXPECT_EQ(1, after); // the owner of this one is not the bell
}

// The list reports to, and counts its nesting in, the engine of its own world,
// not whichever engine was made last.
TEST_F(EventListTest, ListFindsItsWorldThroughItsTargets) {
    Bell* target = world.createObject("Target")->addComponent<Bell>();
    bell->OnRing.addPersistent(callTo(*target, "Hit"));
    bell->OnRing.addPersistent(callTo(*bell, "Ring")); // wired into a loop
    Engine later;
    later.log().setEcho(false);
    bell->Ring();
    const char* loop = "event lists nested more than 64 deep, probably wired in a loop; not running the list "
                       "of test.json: /OnRing";
    EXPECT_TRUE(engine.log().contains(loop));
    EXPECT_TRUE(later.log().lines().empty());
    EXPECT_EQ(64, target->hits);

    world.destroyImmediate(&target->gameObject());
    bell->OnRing.persistent().pop_back();
    bell->Ring();
    EXPECT_TRUE(engine.log().contains("event call skipped: its target is gone (test.json: /OnRing)"));
    EXPECT_TRUE(later.log().lines().empty());
}

} // namespace
