/*
 * Tests trigger volumes that react to colliders by tag: firing event lists, hiding a button,
 * carrying an object along or turning lookers towards it. Many tests call onTriggerEnter,
 * onTriggerStay and onTriggerExit directly, which makes the reactions exact and independent of
 * physics. Two others move a kinematic body through a trigger box and step the world, to show that
 * real contacts reach the same handlers. Listeners append names to seen, so both the number and
 * the order of reactions can be compared.
 */
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "game/toolkit/ButtonEventsAssign.h"
#include "game/toolkit/ConditionalTriggerEvents.h"
#include "game/toolkit/LookAtTrigger.h"
#include "game/toolkit/MakeChildEvent.h"
#include "game/toolkit/TriggerEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

struct TriggerVolumeTest : ::testing::Test {
    std::vector<std::string> seen; // outlives the engine, whose teardown still fires events
    Engine engine;
    World& world = engine.world();
    void SetUp() override { engine.log().setEcho(false); }

    // A collider on an object carrying `tag`, optionally below `parent`.
    Collider* collider(const std::string& name, const std::string& tag, GameObject* parent = nullptr) {
        GameObject* o = world.createObject(name, parent);
        o->setTag(tag);
        return o->addComponent<SphereCollider>();
    }
    // Creates a new volume object on each call and records its three kinds of event. The box is
    // marked as a trigger so that physics contacts are reported to it as well.
    TriggerEvents* volume(std::vector<std::string> tags) {
        GameObject* o = world.createObject("Volume");
        o->addComponent<BoxCollider>()->isTrigger = true;
        auto* v = o->addComponent<TriggerEvents>();
        v->TriggerTags = std::move(tags);
        v->OnTriggerEnterEvent.addListener([this] { seen.push_back("enter"); });
        v->OnTriggerStayEvent.addListener([this] { seen.push_back("stay"); });
        v->OnTriggerExitEvent.addListener([this] { seen.push_back("exit"); });
        return v;
    }
    ConditionalTriggerEvents* conditional(const std::string& name) {
        auto* c = world.createObject(name)->addComponent<ConditionalTriggerEvents>();
        // The name is copied into the listener, because the reference passed in may no longer be
        // valid when the event fires.
        c->OnTriggerEvent.addListener([this, name] { seen.push_back(name); });
        return c;
    }
};

TEST_F(TriggerVolumeTest, TagMatchingRunsTheReactionOncePerMatchingEntry) {
    // One row of the table: the volume's tags, the collider's own tag, whether the collider sits
    // below a tagged player, and how many reactions each kind of event should cause.
    struct Case {
        const char* what;
        std::vector<std::string> tags;
        std::string colliderTag;
        bool onUntaggedChildOfPlayer;
        int enters;
    };
    const std::vector<Case> cases{
        {"the default tag", {"Player"}, "Player", false, 1},
        {"a tag not listed", {"Player"}, "Enemy", false, 0},
        {"a tag listed twice", {"Player", "Player"}, "Player", false, 2},
        {"one of several tags", {"Ball", "Player"}, "Player", false, 1},
        {"letter case differs", {"player"}, "Player", false, 0},
        {"an untagged child collider of the player", {"Player"}, "Untagged", true, 0},
        {"a child collider carrying the tag itself", {"Player"}, "Player", true, 1},
        {"no tags at all", {}, "Player", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        TriggerEvents* v = volume(c.tags);
        GameObject* player = world.createObject("Player");
        // The parent carries the tag in every case, so the untagged child shows that a match looks
        // at the collider's own object and not at its parents.
        player->setTag("Player");
        Collider* other = collider("Part", c.colliderTag, c.onUntaggedChildOfPlayer ? player : nullptr);
        // Volumes from earlier cases stay in the world, but the world is never stepped here, so
        // these direct calls are the only source of events.
        v->onTriggerEnter(*other);
        v->onTriggerStay(*other);
        v->onTriggerExit(*other);
        // Reactions are grouped by kind: a tag listed twice gives enter, enter, stay, stay, exit,
        // exit.
        std::vector<std::string> expected;
        for (const char* kind : {"enter", "stay", "exit"})
            for (int i = 0; i < c.enters; ++i)
                expected.push_back(kind);
        EXPECT_EQ(expected, seen);
        // CheckTags compares the collider with the tag passed to it and not with the volume's
        // list, so it is true for a "Player" collider even where the list holds only "player" or
        // is empty.
        EXPECT_EQ(c.colliderTag == "Player", v->CheckTags(*other, "Player"));
    }
}

TEST_F(TriggerVolumeTest, ConditionalListsFireAfterTheirEventListWhileAttached) {
    TriggerEvents* v = volume({"Player"});
    Collider* player = collider("Player", "Player");
    ConditionalTriggerEvents* onEnter = conditional("enter-conditional");
    ConditionalTriggerEvents* onExit = conditional("exit-conditional");
    ConditionalTriggerEvents* replacement = conditional("replacement");

    // Enter and exit have separate slots, and a conditional list fires right after the event list
    // of its own kind.
    v->AddOnEnterConditionalEvent(onEnter);
    v->AddOnExitConditionalEvent(onExit);
    v->onTriggerEnter(*player);
    v->onTriggerExit(*player);
    // Firing does not detach them.
    v->onTriggerEnter(*player);
    EXPECT_EQ((std::vector<std::string>{"enter", "enter-conditional", "exit", "exit-conditional", "enter",
                                        "enter-conditional"}),
              seen);

    seen.clear();
    // There is one slot for enter, so adding a second list drops the first, and
    // "enter-conditional" no longer appears.
    v->AddOnEnterConditionalEvent(replacement); // replaces the earlier one
    v->onTriggerEnter(*player);
    v->RemoveOnEnterConditionalEvent();
    v->RemoveOnExitConditionalEvent();
    v->onTriggerEnter(*player);
    v->onTriggerExit(*player);
    EXPECT_EQ((std::vector<std::string>{"enter", "replacement", "enter", "exit"}), seen);
}

TEST_F(TriggerVolumeTest, ExitHidesTheAssignedButtonWhoeverItIsBoundTo) {
    TriggerEvents* v = volume({"Player"});
    GameObject* frame = world.createObject("Frame");
    GameObject* buttonObject = world.createObject("Action", frame);
    auto* button = buttonObject->addComponent<Button>();
    // The volume is linked to the button only by this assigner on its own object. AssignEvents is
    // not called on it, so its Button field alone is enough for the exit to find what to hide.
    auto* assign = v->gameObject().addComponent<ButtonEventsAssign>();
    assign->Button = button;
    // Another component took the button over since; the exit still hides it.
    auto* other = world.createObject("Elsewhere")->addComponent<ButtonEventsAssign>();
    other->Button = button;
    other->AssignEvents();
    ASSERT_TRUE(buttonObject->activeInHierarchy());

    // A collider without a matching tag must leave the button showing, so the hiding follows the
    // same tag check as the events.
    Collider* stranger = collider("Dog", "Dog");
    v->onTriggerExit(*stranger);
    EXPECT_TRUE(buttonObject->activeSelf());

    v->onTriggerExit(*collider("Player", "Player"));
    EXPECT_FALSE(buttonObject->activeSelf());
    EXPECT_TRUE(frame->activeSelf()); // the frame is left as it is
}

TEST_F(TriggerVolumeTest, PhysicsContactsReachTheVolume) {
    TriggerEvents* v = volume({"Player"});
    v->transform().setPosition({0, 0, 0});
    GameObject* player = world.createObject("Player");
    player->setTag("Player");
    player->transform().setPosition({5, 0, 0});
    player->addComponent<SphereCollider>()->radius = 0.3f;
    // A kinematic body is not moved by forces, so the player stays exactly where the test puts it.
    player->addComponent<Rigidbody>()->isKinematic = true;
    auto steps = [&](int n) {
        // Each step lasts one fixed time step, so physics gets to run and notice the moves made
        // between calls.
        for (int i = 0; i < n; ++i)
            world.step(world.time().fixedDeltaTime);
    };
    steps(2);
    EXPECT_TRUE(seen.empty());
    player->transform().setPosition({0, 0, 0});
    steps(3);
    player->transform().setPosition({5, 0, 0});
    steps(2);
    // The size is asserted first because the second entry is read below. Only the first, second
    // and last entries are checked, since the number of stays depends on how many physics steps
    // saw the contact.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ("enter", seen.front());
    EXPECT_EQ("stay", seen[1]);
    EXPECT_EQ("exit", seen.back());
}

TEST_F(TriggerVolumeTest, MakeChildCarriesTheEnteringObjectUntilItLeaves) {
    GameObject* bus = world.createObject("Bus");
    bus->transform().setPosition({10, 0, 0});
    auto* carrier = bus->addComponent<MakeChildEvent>();
    carrier->OnTriggerEnterEvent.addListener([&] { seen.push_back("enter"); });
    carrier->OnTriggerExitEvent.addListener([&] { seen.push_back("exit"); });
    GameObject* player = world.createObject("Player");
    player->setTag("Player");
    player->transform().setPosition({11, 0, 2});
    Collider* c = player->addComponent<SphereCollider>();

    carrier->onTriggerEnter(*c);
    // The player becomes a child of the bus but keeps its world position, which leaves it 1 to the
    // right of the bus. Moving the bus from 10 to 20 therefore takes the player from 11 to 21.
    EXPECT_EQ(bus, player->parent());
    EXPECT_NEAR(11, player->transform().position().x, 1e-5);
    bus->transform().setPosition({20, 0, 0});
    EXPECT_NEAR(21, player->transform().position().x, 1e-5);

    carrier->onTriggerExit(*c);
    // Leaving makes the player a root object again, and it stays at 21, where the bus took it,
    // instead of jumping back.
    EXPECT_EQ(nullptr, player->parent());
    EXPECT_NEAR(21, player->transform().position().x, 1e-5);
    EXPECT_EQ((std::vector<std::string>{"enter", "exit"}), seen);
}

TEST_F(TriggerVolumeTest, PhysicsContactsCarryThePlayerOnAndOff) {
    GameObject* bus = world.createObject("Bus");
    auto* box = bus->addComponent<BoxCollider>();
    box->isTrigger = true;
    // Centred on the bus, this box reaches 2 along x and 4 along z, so a player at z = 1 is inside
    // and one at x = 10 is well outside.
    box->size = {4, 2, 8};
    // No listeners are added here: the carrying does not depend on the event lists being filled.
    bus->addComponent<MakeChildEvent>();
    GameObject* player = world.createObject("Player");
    player->setTag("Player");
    player->transform().setPosition({10, 0, 0});
    player->addComponent<SphereCollider>()->radius = 0.3f;
    player->addComponent<Rigidbody>()->isKinematic = true;
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i)
            world.step(world.time().fixedDeltaTime);
    };
    steps(2);
    player->transform().setPosition({0, 0, 1});
    steps(3);
    EXPECT_EQ(bus, player->parent());
    player->transform().setPosition({10, 0, 0});
    steps(3);
    EXPECT_EQ(nullptr, player->parent());
    // The position is set while the player is still a child of the bus, and it must come through
    // the release unchanged.
    EXPECT_NEAR(10, player->transform().position().x, 1e-4);
    // The parent changes follow from physics contacts, so the log is searched to make sure that
    // none of them was turned down.
    for (const auto& line : engine.log().lines())
        EXPECT_EQ(std::string::npos, line.text.find("refused")) << line.text;
}

TEST_F(TriggerVolumeTest, LookersTurnAboutTheVerticalToFaceWhoEnters) {
    GameObject* spot = world.createObject("Spot");
    auto* trigger = spot->addComponent<LookAtTrigger>();
    GameObject* teacher = world.createObject("Teacher");
    teacher->transform().setPosition({-3, 0, 0}); // its own place does not matter
    trigger->Looker.push_back(Ref<Transform>(&teacher->transform()));
    GameObject* player = world.createObject("Player");
    player->setTag("Player");
    player->transform().setPosition({4, 3, 0}); // to the right and above
    Collider* c = player->addComponent<SphereCollider>();
    world.step(1.0f / 60); // a frame long enough for the whole turn

    // Without an enter list the lookers keep their heading.
    trigger->onTriggerEnter(*c);
    // The player matches the tag, yet the rotation is still the identity, so filling the enter
    // list is what switches the turning on.
    EXPECT_NEAR(0, Quat::angle(Quat::identity(), teacher->transform().rotation()), 1e-3);

    trigger->OnTriggerEnterEvent.addListener([&] { seen.push_back("enter"); });
    trigger->onTriggerEnter(*c);
    // With the height dropped, the player lies straight along x from both the spot and the
    // teacher, so forward becomes 1, 0, 0. Had the height of 3 been kept, y would be clearly above
    // 0.
    Vec3 forward = teacher->transform().forward();
    EXPECT_NEAR(1, forward.x, 1e-4);
    EXPECT_NEAR(0, forward.y, 1e-4); // no pitch towards the raised target
    EXPECT_NEAR(0, forward.z, 1e-4);

    // Leaving does not turn them back.
    trigger->OnTriggerExitEvent.addListener([&] { seen.push_back("exit"); });
    // The exit list fires, but the heading from the enter is kept.
    trigger->onTriggerExit(*c);
    EXPECT_NEAR(1, teacher->transform().forward().x, 1e-4);
    EXPECT_EQ((std::vector<std::string>{"enter", "exit"}), seen);
}

} // namespace
