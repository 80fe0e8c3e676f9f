#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quat.h"
#include "engine/vehicles/DrivingInput.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class btRaycastVehicle;

namespace engine {

class Animator;
class Rigidbody;
class Avatar;
class TypeRegistry;

// A rideable motorbike on the physics world's raycast vehicle: a front and a
// rear wheel, each a close pair of rays so the bike stands, the rear driven and
// the front steered; its body stays upright and its model leans into turns.
// It answers to riding input only while activeControl is set; without it it
// holds its brakes. The rider sitting on it is one of several character models driven by
// one rider animator; riderAvatars and riderModels are in character order.
class MotorbikeController : public Component {
public:
    bool activeControl = false;
    float motorForce = 900; // newtons on the rear wheel
    float brakeForce = 25;
    float maxSteerAngle = 25; // degrees
    float maxLeanAngle = 30;  // degrees, reached at leanFullSpeed and full steering
    float leanFullSpeed = 10; // metres per second
    float wheelRadius = 0.33f;
    float suspensionRest = 0.25f;
    float wheelBase = 1.4f;
    // The model that leans (the bike and its rider), the wheel models and the
    // bars; left unset, the parts are the nodes "Wheel_Front", "Wheel_Rear" and
    // "Handlebars" of the model on the bike (a ModelInstance on it or below).
    Ref<GameObject> leanModel;
    Ref<GameObject> frontWheel, rearWheel, handlebar;
    // The controls (throttle, steering, brake); the axes set them while
    // activeControl is on.
    DrivingInput controls;
    // Run-time: the lean of the model, degrees, positive to the right.
    float lean = 0;
    Ref<Animator> riderAnimator;
    std::vector<std::shared_ptr<Avatar>> riderAvatars;
    std::vector<Ref<GameObject>> riderModels;

    // Shows the rider of character `index`: clears the animator's avatar, hides
    // every rider model, then gives the animator that character's avatar and
    // shows its model. Does nothing when there are no rider models.
    void refreshRider(int32_t index);

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onDisable() override;
    float forwardSpeed() const;

    static void registerType(TypeRegistry& registry);

private:
    btRaycastVehicle* vehicle();
    Rigidbody* body_ = nullptr;
    std::array<Quat, 3> rest_{}; // front wheel, rear wheel, handlebar
    Quat leanRest_;
};

} // namespace engine
