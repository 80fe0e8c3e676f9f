#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quat.h"
#include "engine/vehicles/DrivingInput.h"

#include <array>

class btRaycastVehicle;

namespace engine {

class Rigidbody;
class TypeRegistry;

// A drivable car on the physics world's raycast vehicle: four wheels on springs
// under the Rigidbody of its object, the rear ones driven, the front ones
// steered. It answers to driving input only while canControl is set; without
// it the car holds its brakes. The wheel models turn with their wheels and the
// steering wheel with the steering.
class CarController : public Component {
public:
    bool canControl = false;
    float motorForce = 2500;   // engine force on each driven wheel, newtons
    float brakeForce = 60;     // brake on every wheel at a full press
    float maxSteerAngle = 30;  // degrees
    float wheelRadius = 0.35f; // metres
    float suspensionRest = 0.3f;
    float steeringWheelTurn = 3;     // steering wheel degrees per degree of wheel steering
    Vec3 steeringWheelAxis{0, 0, 1}; // the steering wheel's column, in its own frame
    // The wheel models and the steering wheel; left unset, they are the nodes
    // "Wheel_FrontLeft", "Wheel_FrontRight", "Wheel_RearLeft", "Wheel_RearRight"
    // and "SteeringWheel" of the model on the car (a ModelInstance on it or below).
    Ref<GameObject> frontLeftWheel, frontRightWheel, rearLeftWheel, rearRightWheel;
    Ref<GameObject> steeringWheel;

    // The pedals and the wheel (throttle, steering, brake); the axes set them
    // while canControl is on, scripts and tests may set them directly.
    DrivingInput controls;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onDisable() override;

    // Forward speed in metres per second (negative when reversing).
    float forwardSpeed() const;
    bool hasVehicle() const;

    static void registerType(TypeRegistry& registry);

private:
    btRaycastVehicle* vehicle();
    // Front left, front right, rear left, rear right.
    GameObject* wheelModel(size_t i) const;
    Rigidbody* body_ = nullptr;
    std::array<Vec3, 4> wheelRest_{};
    std::array<Quat, 4> wheelRestRotation_{};
    Quat steeringWheelRest_;
};

} // namespace engine
