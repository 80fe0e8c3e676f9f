/*
 * Plays bodies through fixed steps of 0.02 s and compares where they end up with plain mechanics.
 * The tests place objects with the PhysicsFixture helpers, set Rigidbody fields directly, call
 * steps(), then read transforms and velocities back. Several change a field or a transform between
 * steps and rely on the following steps picking the change up. Tolerances are tight where a
 * formula gives the result and looser where contacts decide it.
 */
#include "PhysicsFixture.h"

#include "engine/physics/CapsuleCollider.h"

#include <cmath>
#include <functional>
#include <vector>

using namespace engine;

namespace {

using BodyTest = PhysicsFixture;

// After step k the falling body moves at k * 9.81 * 0.02, so its drop is 9.81 * 0.02^2 * (1 + 2 +
// ... + 51) = 9.81 * 0.0004 * 1326, about 5.2 units. Using position before velocity in the
// integrator would shift this by more than the tolerance.
TEST_F(BodyTest, GravityForceAndTheGravitySwitch) {
    auto* falling = object("Falling", {0, 10, 0});
    body(falling);
    box(falling);
    auto* floating = object("Floating", {5, 10, 0});
    Rigidbody* f = body(floating);
    box(floating);
    f->useGravity = false;
    f->mass = 2;
    steps(1);
    f->addForce({4, 0, 0}); // 2 units/s^2 over the next step only
    steps(50);
    // 51 steps of 0.02 s, velocity first, then position.
    EXPECT_NEAR(falling->transform().position().y, 10 - 9.81f * 0.0004f * 51 * 52 / 2, 1e-3f);
    EXPECT_NEAR(floating->transform().position().y, 10, 1e-4f);
    // The force is spent after one step: 4 / 2 * 0.02 = 0.04 units/s. The speed then stays there
    // for the remaining steps, which shows that the force is cleared and does not add up.
    EXPECT_NEAR(f->velocity.x, 2 * 0.02f, 1e-4f);
    EXPECT_NEAR(floating->transform().position().x, 5 + 0.04f * 0.98f, 1e-3f);
    // Switched on while the body flies, gravity pulls from the next step.
    f->useGravity = true;
    // Ten steps of gravity give about 10 * 0.02 * 9.81 = 1.96 units/s downwards, well past the 1.5
    // checked.
    steps(10);
    EXPECT_LT(f->velocity.y, -1.5f);
}

TEST_F(BodyTest, KinematicSwitchedAtRunTime) {
    floor();
    auto* o = object("Crate", {0, 5, 0});
    Rigidbody* b = body(o);
    box(o);
    steps(10);
    // The height reached after ten steps is the reference for the kinematic phase: any speed left
    // over from the fall would move the crate away from it.
    float fallen = o->transform().position().y;
    EXPECT_LT(fallen, 5.0f);

    // Kinematic: gravity no longer moves it, its transform does.
    b->isKinematic = true;
    steps(10);
    EXPECT_NEAR(o->transform().position().y, fallen, 1e-4f);
    o->transform().setPosition({2, 3, 0});
    steps(5);
    EXPECT_NEAR(o->transform().position().y, 3, 1e-4f);
    EXPECT_NEAR(o->transform().position().x, 2, 1e-4f);

    // A kinematic body pushes a dynamic one out of its way.
    auto* ball = object("Ball", {4, 0.5f, 0});
    body(ball);
    sphere(ball);
    // Lets the ball come to rest on the floor while the crate is still far away at x = 2, y = 3.
    steps(20);
    o->transform().setPosition({4, 0.5f, -2});
    for (int i = 1; i <= 20; ++i) {
        // Advances 0.1 per step, a speed of 5 units/s. The crate's front face is half a unit ahead
        // of its centre, so it reaches the ball's near side at z = -0.5 around i = 10 and ends at
        // z = 0.5.
        o->transform().setPosition({4, 0.5f, -2 + 0.1f * i});
        steps(1);
    }
    EXPECT_GT(ball->transform().position().z, 0.3f);

    // Dynamic again: it falls from where the transform left it and lands on the floor.
    b->isKinematic = false;
    // x = -3 keeps the crate clear of the ball. Checking x again at the end shows that no sideways
    // speed from the pushing phase was carried into the dynamic one.
    o->transform().setPosition({-3, 3, 0});
    steps(150);
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(o->transform().position().x, -3, 0.05f);
}

// One row of the constraint table. The name also becomes the object's name, and check gets the
// displacement from the start and the final Euler angles, which equal the turn because the object
// starts unrotated.
struct ConstraintCase {
    const char* name;
    int32_t constraints;
    Vec3 velocity;
    Vec3 angularVelocity;
    std::function<void(Vec3 moved, Vec3 turnedEuler)> check;
};

// Each row runs for 50 steps, one second. An unconstrained body falls about 5 units in that time,
// and a spin of 2 rad/s turns it about 115 degrees, so the loose limits of 0.5 and 10 tell moving
// from frozen without depending on exact integration.
TEST_F(BodyTest, ConstraintFlagsFreezeAxes) {
    using namespace RigidbodyConstraints;
    const std::vector<ConstraintCase> cases = {
        {"free",
         None,
         {1, 0, 1},
         {0, 2, 0},
         [](Vec3 moved, Vec3 euler) {
             EXPECT_GT(moved.x, 0.5f);
             EXPECT_LT(moved.y, -0.5f);
             EXPECT_GT(euler.y, 10.0f);
         }},
        {"position Y frozen holds the height against gravity and a set velocity",
         FreezePositionY,
         {1, 3, 0},
         {},
         [](Vec3 moved, Vec3) {
             EXPECT_NEAR(moved.y, 0, 1e-4f);
             EXPECT_GT(moved.x, 0.5f);
         }},
        {"position X and Z frozen",
         FreezePositionX | FreezePositionZ,
         {2, 0, 2},
         {},
         [](Vec3 moved, Vec3) {
             EXPECT_NEAR(moved.x, 0, 1e-4f);
             EXPECT_NEAR(moved.z, 0, 1e-4f);
             EXPECT_LT(moved.y, -0.5f);
         }},
        {"rotation frozen",
         FreezeRotation,
         {},
         {3, 3, 3},
         [](Vec3, Vec3 euler) {
             EXPECT_NEAR(euler.x, 0, 1e-3f);
             EXPECT_NEAR(euler.y, 0, 1e-3f);
             EXPECT_NEAR(euler.z, 0, 1e-3f);
         }},
        {"rotation and height frozen, as a walking character",
         FreezeRotation | FreezePositionY,
         {0, 0, 1},
         {0, 2, 0},
         [](Vec3 moved, Vec3 euler) {
             EXPECT_NEAR(moved.y, 0, 1e-4f);
             EXPECT_GT(moved.z, 0.5f);
             EXPECT_NEAR(euler.y, 0, 1e-3f);
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const ConstraintCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // The starts are 10 units apart and there is no floor, so nothing but gravity, the set
        // velocities and the constraints acts on a body.
        Vec3 start{10.0f * static_cast<float>(i), 20, 0};
        auto* o = object(c.name, start);
        Rigidbody* b = body(o);
        box(o);
        b->constraints = c.constraints;
        // Without this, drag would slow the spin and the turn would depend on its default value.
        b->angularDrag = 0;
        b->velocity = c.velocity;
        b->angularVelocity = c.angularVelocity;
        steps(50);
        c.check(o->transform().position() - start, o->transform().rotation().eulerAngles());
        world.destroy(o);
        // destroy() is deferred, so one more frame is played to remove the object before the next
        // row starts.
        steps(1);
    }
}

// Neighbouring boxes start with a gap of 0.02, so the top one has 5 * 0.02 = 0.1 to fall and the
// stack has to absorb several small impacts. At rest the centre of box i is at 0.5 + i; the
// tolerance of 0.05 leaves room for slight sinking but not for a box sliding off.
TEST_F(BodyTest, StackOfBoxesSettlesWithoutExploding) {
    floor();
    std::vector<GameObject*> stack;
    for (int i = 0; i < 6; ++i) {
        auto* o = object("Box" + std::to_string(i), {0, 0.5f + 1.02f * static_cast<float>(i), 0});
        body(o);
        box(o);
        stack.push_back(o);
    }
    steps(250); // five seconds
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        Vec3 p = stack[static_cast<size_t>(i)]->transform().position();
        EXPECT_NEAR(p.y, 0.5f + static_cast<float>(i), 0.05f);
        EXPECT_NEAR(p.x, 0, 0.05f);
        EXPECT_NEAR(p.z, 0, 0.05f);
        auto* b = stack[static_cast<size_t>(i)]->getComponent<Rigidbody>();
        EXPECT_LT(b->velocity.length(), 0.05f);
    }
    EXPECT_TRUE(stack.back()->getComponent<Rigidbody>()->isSleeping());
    // The floor is not counted, since it has a collider but no Rigidbody.
    EXPECT_EQ(physics.bodyCount(), 6u);
}

TEST_F(BodyTest, SleepingBodyWakesWhenPushed) {
    floor();
    auto* o = object("Crate", {0, 0.5f, 0});
    Rigidbody* b = body(o);
    box(o);
    steps(5);
    b->sleep();
    // Shows that the sleep requested by hand lasts through a step before the velocity is set.
    steps(1);
    EXPECT_TRUE(b->isSleeping());
    b->velocity = {3, 0, 0};
    steps(10);
    EXPECT_FALSE(b->isSleeping());
    // Without friction the crate would cover 3 * 0.2 s = 0.6 units; the lower limit leaves room
    // for the floor slowing it.
    EXPECT_GT(o->transform().position().x, 0.2f);
}

// A collider looks for its body on its own object and then up through its parents, and the result
// is read after a step. The cart itself has no collider, so the wheel is its only shape.
TEST_F(BodyTest, ChildCollidersBelongToTheNearestBody) {
    auto* root = object("Cart", {0, 5, 0});
    Rigidbody* b = body(root);
    auto* wheel = object("Wheel", {1, 4.5f, 0}, root);
    Collider* wheelCollider = sphere(wheel);
    auto* loose = object("Loose", {9, 0, 0});
    Collider* looseCollider = box(loose);
    steps(1);
    EXPECT_EQ(wheelCollider->attachedRigidbody(), b);
    EXPECT_EQ(looseCollider->attachedRigidbody(), nullptr);
    // The wheel falls with the cart and keeps its place on it.
    steps(20);
    EXPECT_LT(wheel->transform().position().y, 4.0f);
    EXPECT_NEAR(wheel->transform().position().x - root->transform().position().x, 1, 1e-3f);
    // Moved under another body, it follows that one.
    auto* other = object("Other", {20, 0, 0});
    // Kinematic, so the new owner stays where it is while the ownership is checked.
    Rigidbody* ob = body(other, true);
    wheel->transform().setParent(&other->transform());
    steps(1);
    EXPECT_EQ(wheelCollider->attachedRigidbody(), ob);
    // Without its body it is static.
    ob->setEnabled(false);
    steps(1);
    EXPECT_EQ(wheelCollider->attachedRigidbody(), nullptr);
}

// The half height after scaling is 2, so an upright pill on a floor at y = 0 rests with its centre
// at y = 2. Rotation is frozen because it could otherwise tip over and rest on its side at about
// 0.5.
TEST_F(BodyTest, ScaledCapsuleRestsOnItsEnd) {
    floor();
    auto* o = object("Pill", {0, 3, 0});
    o->transform().setLocalScale({1, 2, 1});
    Rigidbody* b = body(o);
    b->constraints = RigidbodyConstraints::FreezeRotation;
    o->addComponent<CapsuleCollider>(); // height 2 scaled to 4, radius 0.5
    steps(150);
    EXPECT_NEAR(o->transform().position().y, 2, 0.05f);
}

} // namespace
