/*
 * Checks which trigger callbacks arrive, on whom and in what order. Probes append each callback to
 * a shared journal, a case moves, disables or destroys objects between steps, and the journal is
 * then compared with the expected list. When both sides of a pair carry a probe, both write an
 * entry, so the order between the two is part of the check. The table holds the plain sequences;
 * the last two tests cover callbacks that change the world while they are being delivered.
 */
#include "PhysicsFixture.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace engine;

namespace {

// Writes every trigger callback it gets as "<own object>.<kind>:<other object>",
// counting only others whose object carries `tag` when one is set.
struct TriggerProbe : Component {
    // Must be set before a callback is noted, since note() writes through it unchecked; probe()
    // does this right after adding the component.
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    void note(const char* kind, Collider& other) {
        if (!tag.empty() && !other.gameObject().compareTag(tag)) return;
        journal->push_back(gameObject().name() + "." + kind + ":" + other.gameObject().name());
    }
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
};

// The journal outlives the engine, whose teardown may still report exits.
struct Journal {
    std::vector<std::string> journal;
};

// Journal has to stay the first base. Bases are destroyed in reverse order, so the engine inside
// PhysicsFixture goes first and the probes can still write during its teardown.
struct TriggerTest : Journal, PhysicsFixture {
    GameObject* volume = nullptr;
    GameObject* ball = nullptr;

    TriggerProbe* probe(GameObject* o, std::string tag = "") {
        auto* p = o->addComponent<TriggerProbe>();
        p->journal = &journal;
        p->tag = std::move(tag);
        return p;
    }
    // A trigger cube of side 2 at the origin and a kinematic ball outside it.
    void scene() {
        // Only builds the scene; the caller plays the steps. The volume has no Rigidbody and the
        // ball is kinematic, so the ball moves just when a test sets its transform.
        volume = object("Volume", {0, 0, 0});
        box(volume, {2, 2, 2}, true);
        probe(volume);
        ball = object("Ball", {-5, 0, 0});
        body(ball, true);
        sphere(ball, 0.25f);
        probe(ball);
    }
    void moveBall(float x) { ball->transform().setPosition({x, 0, 0}); }
};

// One row of the table: play drives a fresh fixture, and the journal must then equal expected.
struct TriggerCase {
    const char* name;
    std::function<void(TriggerTest&)> play;
    std::vector<std::string> expected;
    bool collapseRepeats = false; // when the number of stays depends on the motion
};

const std::vector<TriggerCase> TriggerCases = {
    {"enter, a stay per step, exit",
     [](TriggerTest& t) {
         // The first step passes with the ball outside and writes nothing. The three steps inside
         // give one enter and two stays, and the step after moving out gives the exit in place of
         // a stay. The last step stays silent, so the exit comes once.
         t.scene();
         t.steps(1);
         t.moveBall(0);
         t.steps(3);
         t.moveBall(5);
         t.steps(2);
     },
     {"Volume.enter:Ball", "Ball.enter:Volume", "Volume.stay:Ball", "Ball.stay:Volume", "Volume.stay:Ball",
      "Ball.stay:Volume", "Volume.exit:Ball", "Ball.exit:Volume"}},
    {"a dynamic body falling through a volume",
     [](TriggerTest& t) {
         // The ball's lower side starts at 0.4, above the volume's top at 0.25, so the enter comes
         // from falling in and not from being placed inside. Sixty steps carry it about 7 units
         // down, far past the volume.
         t.volume = t.object("Volume", {0, 0, 0});
         t.box(t.volume, {2, 0.5f, 2}, true);
         t.probe(t.volume);
         t.ball = t.object("Ball", {0, 0.6f, 0});
         t.body(t.ball);
         t.sphere(t.ball, 0.2f);
         t.steps(60);
     },
     {"Volume.enter:Ball", "Volume.stay:Ball", "Volume.exit:Ball"},
     true},
    {"a dynamic body moved out by hand leaves at the next step, awake or asleep",
     [](TriggerTest& t) {
         t.volume = t.object("Volume", {0, 0, 0});
         t.box(t.volume, {2, 2, 2}, true);
         t.probe(t.volume);
         t.ball = t.object("Ball", {0, 0, 0});
         // Keeps the ball resting inside the volume, where it can fall asleep later.
         t.body(t.ball)->useGravity = false;
         t.sphere(t.ball, 0.25f);
         t.steps(60);
         // The case writes its own marker, so the list shows that the exit follows the move and
         // not something earlier. It also separates the two rounds when repeats are collapsed.
         t.journal.push_back("--out");
         t.moveBall(5);
         t.steps(1);
         t.moveBall(0);
         t.steps(180); // long enough to fall asleep
         t.journal.push_back("--out");
         t.moveBall(5);
         t.steps(1);
     },
     {"Volume.enter:Ball", "Volume.stay:Ball", "--out", "Volume.exit:Ball", "Volume.enter:Ball",
      "Volume.stay:Ball", "--out", "Volume.exit:Ball"},
     true},
    {"collider disabled inside reports its exit at once",
     [](TriggerTest& t) {
         t.scene();
         t.moveBall(0);
         t.steps(1);
         // Both exits stand before the marker in the expected list, so they are delivered inside
         // this call. The two steps after it add nothing.
         t.ball->getComponent<SphereCollider>()->setEnabled(false);
         t.journal.push_back("--disabled");
         t.steps(2);
     },
     {"Volume.enter:Ball", "Ball.enter:Volume", "Volume.exit:Ball", "Ball.exit:Volume", "--disabled"}},
    {"object deactivated inside reports its exit",
     [](TriggerTest& t) {
         t.scene();
         t.moveBall(0);
         t.steps(1);
         t.ball->setActive(false);
         t.steps(1);
     },
     {"Volume.enter:Ball", "Ball.enter:Volume", "Volume.exit:Ball", "Ball.exit:Volume"}},
    {"destroyed inside: the volume sees the exit, the dying object does not",
     [](TriggerTest& t) {
         t.scene();
         t.moveBall(0);
         t.steps(1);
         // The object lives through one more step, which explains the stays in the expected list;
         // the volume's exit follows, with no matching entry from the ball.
         t.world.destroy(t.ball); // at the end of the next frame, after its step
         t.steps(2);
     },
     {"Volume.enter:Ball", "Ball.enter:Volume", "Volume.stay:Ball", "Ball.stay:Volume", "Volume.exit:Ball"}},
    {"trigger destroyed around a body",
     [](TriggerTest& t) {
         t.scene();
         t.moveBall(0);
         t.steps(1);
         // The mirror of the case above: here the ball is the survivor and the one that hears the
         // exit.
         t.world.destroy(t.volume);
         t.steps(2);
     },
     {"Volume.enter:Ball", "Ball.enter:Volume", "Volume.stay:Ball", "Ball.stay:Volume", "Ball.exit:Volume"}},
    {"layers that do not collide never meet",
     [](TriggerTest& t) {
         // The pair of layers is switched off before the scene exists, so the two overlapping
         // steps write nothing. After the ball moves to layer 0 the overlap that was there all
         // along is reported as an enter.
         PhysicsSettings s = t.physics.settings();
         s.setLayersCollide(8, 9, false);
         t.physics.setSettings(s);
         t.scene();
         t.volume->setLayer(8);
         t.ball->setLayer(9);
         t.moveBall(0);
         t.steps(2);
         t.ball->setLayer(0); // a layer change takes effect at the next step
         t.steps(1);
     },
     {"Volume.enter:Ball", "Ball.enter:Volume"}},
    {"tag filter counts the collider's own object, not its body's",
     [](TriggerTest& t) {
         t.volume = t.object("Volume", {0, 0, 0});
         t.box(t.volume, {2, 2, 2}, true);
         t.probe(t.volume, "Player");
         auto* player = t.object("Player", {-5, 0, 0});
         player->setTag("Player");
         t.body(player, true);
         t.sphere(player, 0.25f);
         auto* hand = t.object("Hand", {0, 0, 1.5f}, player);
         t.sphere(hand, 0.25f);
         t.steps(1);
         player->transform().setPosition({0, 0, 0}); // the hand stays outside
         t.steps(1);
         player->transform().setPosition({0, 0, -1.5f}); // the hand comes in, the player stays
         t.steps(1);
     },
     {"Volume.enter:Player", "Volume.exit:Player"}},
    {"a static volume on static ground stays quiet",
     [](TriggerTest& t) {
         // The volume spans y from -1 to 1 and overlaps the floor, whose top is at 0. Neither has
         // a Rigidbody, and such a pair produces no callbacks.
         t.floor();
         t.volume = t.object("Volume", {0, 0, 0});
         t.box(t.volume, {2, 2, 2}, true);
         t.probe(t.volume);
         t.steps(3);
     },
     {}},
    {"a volume on a moving body moves with it",
     [](TriggerTest& t) {
         auto* post = t.object("Post", {3, 0, 0});
         t.body(post, true);
         t.box(post, {0.5f, 0.5f, 0.5f});
         t.probe(post);
         auto* carrier = t.object("Carrier", {-5, 0, 0});
         t.body(carrier, true);
         // The zone starts at the carrier's position, so it arrives at x = 3 with it. The
         // callbacks name Zone, the object with the collider, and not the Carrier that has the
         // body; both bodies here are kinematic.
         auto* zone = t.object("Zone", {-5, 0, 0}, carrier);
         t.box(zone, {1, 1, 1}, true);
         t.probe(zone);
         t.steps(1);
         carrier->transform().setPosition({3, 0, 0});
         t.steps(1);
     },
     {"Zone.enter:Post", "Post.enter:Zone"}},
};

TEST(TriggerTable, DeliversInOrder) {
    for (const TriggerCase& c : TriggerCases) {
        SCOPED_TRACE(c.name);
        // Builds the fixture by hand so that each row gets its own engine and journal within one
        // test. TestBody is pure virtual in ::testing::Test, so it needs an override, but it is
        // not called here: play does the work. A SetUp() added to the fixture would not run here
        // either.
        struct Run : TriggerTest {
            void TestBody() override {}
        } t;
        c.play(t);
        std::vector<std::string> got = t.journal;
        // std::unique removes only neighbouring repeats: enter, stay, stay, exit becomes enter,
        // stay, exit. It suits rows with one probe, since entries alternating between two probes
        // would not be neighbours.
        if (c.collapseRepeats) got.erase(std::unique(got.begin(), got.end()), got.end());
        EXPECT_EQ(got, c.expected);
    }
}

// The enter for the pair is already under way when the ball's collider is switched off. The ball
// therefore has no enter in the journal, yet both sides get one exit, and the later steps add no
// more.
TEST_F(TriggerTest, CallbackThatDisablesTheOtherColliderGetsOneExit) {
    scene();
    struct Disabler : Component {
        void onTriggerEnter(Collider& other) override { other.setEnabled(false); }
    };
    // Added after the probe from scene(), so the probe notes the enter before the collider is
    // disabled.
    volume->addComponent<Disabler>();
    moveBall(0);
    steps(3);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Volume.enter:Ball", "Volume.exit:Ball", "Ball.exit:Volume"}));
}

// Delivery has to cope with the receiving object vanishing in the middle of its own callback, with
// another component still waiting for its turn.
TEST_F(TriggerTest, CallbackThatDestroysItsOwnObjectAtOnce) {
    scene();
    struct SelfDestruct : Component {
        void onTriggerEnter(Collider&) override { world().destroyImmediate(&gameObject()); }
    };
    volume->addComponent<SelfDestruct>();
    probe(volume); // after the destroyer: never reached
    moveBall(0);
    // After these steps the volume pointer refers to a destroyed object and must not be used
    // again.
    steps(3);
    // The volume's first probe heard the enter; the ball hears only the volume leave.
    EXPECT_EQ(journal, (std::vector<std::string>{"Volume.enter:Ball", "Ball.exit:Volume"}));
    // Only the ball's sphere is left, so the volume's collider was removed together with its
    // object.
    EXPECT_EQ(physics.colliderCount(), 1u);
}

} // namespace
