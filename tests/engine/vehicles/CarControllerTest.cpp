/*
 * Drives a simulated car over a flat floor and checks how its body and models move. SetUp builds
 * the floor, the car and two models hung under it, then lets the suspension settle, so a test
 * begins with a car at rest. The tests feed pedal values through drive, which also runs the
 * physics, and then read speed, position and facing. The car's state carries over from one drive
 * to the next inside a test.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/vehicles/CarController.h"

using namespace engine;

namespace {

// A car of 1200 kg on a large flat floor, its body box above the wheels.
struct CarControllerTest : PhysicsFixture {
    CarController* car = nullptr;
    Rigidbody* rb = nullptr;
    GameObject* wheel = nullptr;
    GameObject* steeringWheel = nullptr;

    void SetUp() override {
        GameObject* f = object("Floor", {0, -0.5f, 0});
        box(f, {400, 1, 400});
        GameObject* o = object("Car", {0, 0.05f, 0});
        rb = body(o);
        rb->mass = 1200;
        auto* shell = o->addComponent<BoxCollider>();
        shell->size = {1.6f, 0.6f, 3.6f};
        shell->center = {0, 1.1f, 0};
        car = o->addComponent<CarController>();
        wheel = object("WheelFL", {-0.8f, 0.4f, 1.3f}, o);
        steeringWheel = object("SteeringWheel", {-0.4f, 1.2f, 0.4f}, o);
        car->frontLeftWheel = wheel;
        car->steeringWheel = steeringWheel;
        car->canControl = true;
        steps(50); // settles on its springs
    }
    Vec3 position() const { return car->transform().position(); }
    // The pedal values stay set after the call, so later steps keep using them. The step count is
    // cut to a whole number, so a run can be one step short of the time asked for.
    void drive(float throttle, float steering, float brake, float seconds) {
        car->controls.throttle = throttle;
        car->controls.steering = steering;
        car->controls.brake = brake;
        steps(static_cast<int>(seconds / world.time().fixedDeltaTime));
    }
};

TEST_F(CarControllerTest, RestsOnItsWheelsUntilDriven) {
    ASSERT_TRUE(car->hasVehicle());
    EXPECT_NEAR(0, car->forwardSpeed(), 0.05);
    // The shell's underside is 1.1 - 0.3 = 0.8 above the car's origin, so a car lying on its shell
    // would have its origin near -0.8, well below this bound.
    EXPECT_GT(position().y, -0.2f) << "held up by the wheels, not by the shell";
    EXPECT_LT(position().y, 0.3f);
    EXPECT_GT(car->transform().up().y, 0.99f);
}

TEST_F(CarControllerTest, AcceleratesStraightAheadAndSpinsItsWheels) {
    const Quat wheelAtRest = wheel->transform().localRotation();
    drive(1, 0, 0, 3);
    EXPECT_GT(car->forwardSpeed(), 6.f);
    EXPECT_GT(position().z, 6.f);
    EXPECT_NEAR(0, position().x, 0.2);
    EXPECT_GT(car->transform().up().y, 0.98f);
    EXPECT_GT(
        Vec3::distance(wheelAtRest * Vec3::forward(), wheel->transform().localRotation() * Vec3::forward()),
        0.01f)
        << "the wheel model turns";

    drive(-1, 0, 0, 6);
    EXPECT_LT(car->forwardSpeed(), -1.f) << "braked, then reversing";
}

TEST_F(CarControllerTest, SteersRightAndTurnsTheSteeringWheel) {
    const Quat atRest = steeringWheel->transform().localRotation();
    drive(0.6f, 1, 0, 0.5f);
    // Taken in the car's own frame, so the yaw of the car itself does not count as steering.
    EXPECT_GT(car->transform().inverseTransformDirection(wheel->transform().forward()).x, 0.2f)
        << "the front wheel model points right";
    drive(0.6f, 1, 0, 2.5f);
    EXPECT_GT(position().x, 1.f) << "the car went right";
    EXPECT_GT(car->transform().forward().x, 0.3f) << "and faces right";
    EXPECT_GT(
        Vec3::distance(atRest * Vec3::right(), steeringWheel->transform().localRotation() * Vec3::right()),
        0.1f);
}

TEST_F(CarControllerTest, BrakesToAStopAndStays) {
    drive(1, 0, 0, 3);
    ASSERT_GT(car->forwardSpeed(), 6.f);
    drive(0, 0, 1, 4);
    EXPECT_NEAR(0, car->forwardSpeed(), 0.1);
    // A low speed reading could still hide a slow creep, so the place is compared over another
    // second of braking.
    const Vec3 stopped = position();
    drive(0, 0, 1, 1);
    EXPECT_LT(Vec3::distance(stopped, position()), 0.05f);
}

TEST_F(CarControllerTest, IgnoresThePedalsAndHoldsItsBrakesWithoutControl) {
    drive(1, 0, 0, 2);
    car->canControl = false;
    drive(1, 1, 0, 5);
    EXPECT_NEAR(0, car->forwardSpeed(), 0.1);
    const Vec3 parked = position();
    drive(1, 1, 0, 2);
    EXPECT_LT(Vec3::distance(parked, position()), 0.05f);
}

TEST_F(CarControllerTest, TheVehicleEndsWithItsBodyAndComesBack) {
    rb->setEnabled(false);
    EXPECT_FALSE(car->hasVehicle());
    steps(2); // no stale vehicle is stepped
    // The return is checked only after two steps, while the loss above is checked at once.
    rb->setEnabled(true);
    steps(2);
    EXPECT_TRUE(car->hasVehicle());
    drive(1, 0, 0, 2);
    EXPECT_GT(car->forwardSpeed(), 3.f);
}

} // namespace
