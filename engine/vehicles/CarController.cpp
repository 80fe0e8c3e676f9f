/*
 * Drives a four-wheeled Bullet raycast vehicle from the driving controls and poses the car's
 * models to match. start records the rest poses, update reads the controls, fixedUpdate applies
 * them to the wheels, and lateUpdate copies steering, spin and suspension travel back to the
 * models. Wheels 0 to 3 are front left, front right, rear left and rear right in the rest arrays,
 * the model lookup and the wheel list, so that order has to change everywhere at once.
 */
#include "engine/vehicles/CarController.h"

#include "engine/animation/ModelInstance.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/vehicles/VehicleSetup.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float RadToDeg = 57.29578f;
constexpr float DegToRad = 1 / RadToDeg;
} // namespace

void CarController::registerType(TypeRegistry& registry) {
    // Throttle, steering and brake live inside controls but are registered as if they were fields
    // of the car.
    registry.add<CarController>("CarController")
        .field("canControl", &CarController::canControl)
        .field("motorForce", &CarController::motorForce)
        .field("brakeForce", &CarController::brakeForce)
        .field("maxSteerAngle", &CarController::maxSteerAngle)
        .field("wheelRadius", &CarController::wheelRadius)
        .field("suspensionRest", &CarController::suspensionRest)
        .field("steeringWheelTurn", &CarController::steeringWheelTurn)
        .field("steeringWheelAxis", &CarController::steeringWheelAxis)
        .field("frontLeftWheel", &CarController::frontLeftWheel)
        .field("frontRightWheel", &CarController::frontRightWheel)
        .field("rearLeftWheel", &CarController::rearLeftWheel)
        .field("rearRightWheel", &CarController::rearRightWheel)
        .field("steeringWheel", &CarController::steeringWheel)
        .field("throttle", &CarController::controls, &DrivingInput::throttle)
        .field("steering", &CarController::controls, &DrivingInput::steering)
        .field("brake", &CarController::controls, &DrivingInput::brake);
}

// The rest poses have to be taken before lateUpdate first moves the models, or a driven pose would
// become the rest pose.
void CarController::start() {
    body_ = vehicleBody(*this, "CarController", "car");
    findModelParts(gameObject(), {{&frontLeftWheel, "Wheel_FrontLeft"},
                                  {&frontRightWheel, "Wheel_FrontRight"},
                                  {&rearLeftWheel, "Wheel_RearLeft"},
                                  {&rearRightWheel, "Wheel_RearRight"},
                                  {&steeringWheel, "SteeringWheel"}});
    // Where the wheels sit at rest, in the car's frame; without wheel models they
    // go at the corners of a small car.
    const Vec3 corners[4] = {
        {-0.8f, 0.35f, 1.3f}, {0.8f, 0.35f, 1.3f}, {-0.8f, 0.35f, -1.3f}, {0.8f, 0.35f, -1.3f}};
    for (size_t i = 0; i < 4; ++i) {
        wheelRest_[i] = corners[i];
        if (GameObject* w = wheelModel(i)) {
            // Kept in the car's frame, so it stays valid wherever the car goes and wherever the
            // wheel sits in the model's hierarchy.
            wheelRest_[i] = transform().inverseTransformPoint(w->transform().position());
            wheelRestRotation_[i] = w->transform().localRotation();
        }
    }
    if (GameObject* s = steeringWheel.get()) steeringWheelRest_ = s->transform().localRotation();
}

GameObject* CarController::wheelModel(size_t i) const {
    const Ref<GameObject>* models[4] = {&frontLeftWheel, &frontRightWheel, &rearLeftWheel, &rearRightWheel};
    return i < 4 ? models[i]->get() : nullptr;
}

btRaycastVehicle* CarController::vehicle() {
    return raycastVehicle(engine(), body_, [&] {
        std::vector<PhysicsWorld::VehicleWheel> wheels;
        for (size_t i = 0; i < 4; ++i) {
            PhysicsWorld::VehicleWheel w;
            // The suspension hangs from a point one rest length above the wheel's rest centre, so
            // a suspension at rest length puts the wheel where the model had it. lateUpdate relies
            // on the same offset.
            w.connection = wheelRest_[i] + Vec3{0, suspensionRest, 0};
            w.radius = wheelRadius;
            w.suspensionRestLength = suspensionRest;
            w.front = i < 2;
            wheels.push_back(w);
        }
        return wheels;
    });
}

bool CarController::hasVehicle() const {
    // Only looks the vehicle up, where vehicle() also offers the wheels to build one.
    return existingVehicle(engine(), body_) != nullptr;
}

void CarController::update() {
    controls.read(engine(), canControl);
}

void CarController::fixedUpdate() {
    btRaycastVehicle* v = vehicle();
    if (!v) return;
    const auto [t, s, b] = controls.pedals(canControl, forwardSpeed());
    for (int i = 0; i < v->getNumWheels(); ++i) {
        bool front = v->getWheelInfo(i).m_bIsFrontWheel;
        // The rear wheels drive, all wheels brake and the front ones steer. Bullet takes radians:
        // half steering with a maxSteerAngle of 30 is 15 degrees, about 0.26.
        v->applyEngineForce(front ? 0 : t * motorForce, i);
        v->setBrake(b * brakeForce, i);
        // A positive angle about +Y turns the wheel's front towards +X: right.
        v->setSteeringValue(front ? s * maxSteerAngle * DegToRad : 0, i);
    }
}

float CarController::forwardSpeed() const {
    if (!body_) return 0;
    // Signed: negative while the car rolls backwards, and sideways sliding adds nothing.
    return Vec3::dot(body_->velocity, transform().forward());
}

void CarController::lateUpdate() {
    btRaycastVehicle* v = existingVehicle(engine(), body_);
    if (!v) return;
    for (int i = 0; i < v->getNumWheels() && i < 4; ++i) {
        GameObject* w = wheelModel(static_cast<size_t>(i));
        if (!w) continue;
        const btWheelInfo& info = v->getWheelInfo(i);
        // Bullet's spin about the axle (-X) is the model's spin about +X.
        float spin = std::fmod(static_cast<float>(-info.m_rotation) * RadToDeg, 360.f);
        float steer = static_cast<float>(info.m_steering) * RadToDeg;
        // With a rest length of 0.3 and the suspension pressed to 0.2, the wheel sits 0.1 above
        // its rest place.
        Vec3 centre = wheelRest_[static_cast<size_t>(i)] +
                      Vec3{0, suspensionRest - static_cast<float>(info.m_raycastInfo.m_suspensionLength), 0};
        Transform& wt = w->transform();
        wt.setPosition(transform().transformPoint(centre));
        // Applied from right to left: the model's rest rotation, then the spin, then the steering.
        // Steering last turns the axle along with the wheel; the other way round a steered wheel
        // would wobble as it rolls.
        wt.setLocalRotation(Quat::euler(0, steer, 0) * Quat::euler(spin, 0, 0) *
                            wheelRestRotation_[static_cast<size_t>(i)]);
    }
    if (GameObject* s = steeringWheel.get()) {
        float steer = static_cast<float>(v->getWheelInfo(0).m_steering) * RadToDeg;
        // Multiplying on the right turns the steering wheel about an axis in its own rest frame,
        // so a tilted column keeps its tilt. Front left stands for both front wheels, which get
        // the same angle.
        s->transform().setLocalRotation(steeringWheelRest_ *
                                        Quat::angleAxis(steer * steeringWheelTurn, steeringWheelAxis));
    }
}

void CarController::onDisable() {
    // The next fixedUpdate after enabling asks for the vehicle again through vehicle().
    removeRaycastVehicle(engine(), body_);
}

} // namespace engine
