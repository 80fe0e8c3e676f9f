/*
 * Rides a narrow, top-heavy motorbike over a flat floor and checks that the body stays upright
 * while a separate child model does the leaning. SetUp builds both and lets the bike settle; ride
 * then applies throttle and steering and records the extremes of tilt and lean as it goes. Those
 * records run through all rides of one test and are not reset between them.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/vehicles/MotorbikeController.h"

#include <cmath>

using namespace engine;

namespace {

// A 250 kg motorbike with its mass high above two close pairs of wheel rays,
// which alone would let it topple sideways.
struct MotorbikeControllerTest : PhysicsFixture {
    MotorbikeController* bike = nullptr;
    GameObject* model = nullptr;

    void SetUp() override {
        GameObject* f = object("Floor", {0, -0.5f, 0});
        box(f, {600, 1, 600});
        GameObject* o = object("Bike", {0, 0.05f, 0});
        Rigidbody* rb = body(o);
        rb->mass = 250;
        auto* frame = o->addComponent<BoxCollider>();
        frame->size = {0.4f, 0.6f, 1.6f};
        frame->center = {0, 1.2f, 0};
        bike = o->addComponent<MotorbikeController>();
        model = object("Model", {0, 0, 0}, o);
        bike->leanModel = model;
        bike->activeControl = true;
        steps(50);
    }
    void ride(float throttle, float steering, float seconds) {
        bike->controls.throttle = throttle;
        bike->controls.steering = steering;
        int n = static_cast<int>(seconds / world.time().fixedDeltaTime);
        // Stepping singly lets a brief tilt in the middle of a ride be caught, not just the pose
        // at its end.
        for (int i = 0; i < n; ++i) {
            steps(1);
            lowestUp = std::min(lowestUp, bike->transform().up().y);
            mostLean = std::max(mostLean, bike->lean);
        }
    }
    // The y of the body's up vector is the cosine of its tilt: 1 is upright, 0.97 about 14
    // degrees, 0.8 about 37.
    float lowestUp = 1;
    float mostLean = 0;
};

TEST_F(MotorbikeControllerTest, StaysUprightStandingStillAfterAShove) {
    auto* rb = bike->getComponent<Rigidbody>();
    // A spin about z, the bike's long axis, tips it sideways at about 86 degrees per second.
    rb->angularVelocity = {0, 0, 1.5f};
    ride(0, 0, 3);
    EXPECT_GT(bike->transform().up().y, 0.99f);
    EXPECT_GT(lowestUp, 0.8f);
}

TEST_F(MotorbikeControllerTest, StaysUprightAtSpeedAndLeansItsModelIntoTurns) {
    ride(1, 0, 5);
    EXPECT_GT(bike->forwardSpeed(), 8.f);
    EXPECT_GT(lowestUp, 0.97f);
    EXPECT_NEAR(0, bike->lean, 0.5);

    ride(0.5f, 1, 0.6f);
    EXPECT_GT(bike->lean, 10.f);
    EXPECT_LT(model->transform().right().y, -0.1f) << "its right side dips into the turn";
    ride(0.5f, 1, 2.4f);
    EXPECT_GT(bike->transform().position().x, 1.f) << "it turned right";
    EXPECT_GT(lowestUp, 0.9f) << "the body never tipped over";
    EXPECT_GT(mostLean, 20.f) << "the model leans right";

    ride(0, 0, 4);
    EXPECT_NEAR(0, bike->lean, 1.f) << "upright again going straight";
}

TEST_F(MotorbikeControllerTest, HoldsStillWithoutControl) {
    bike->activeControl = false;
    ride(1, 1, 3);
    EXPECT_NEAR(0, bike->forwardSpeed(), 0.1);
    EXPECT_GT(lowestUp, 0.98f);
}

} // namespace
