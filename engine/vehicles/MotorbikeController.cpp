/*
 * Turns riding input into forces on a four-ray Bullet vehicle and poses the bike's model from the
 * result. The body and the parts' rest rotations are gathered in start, and later poses build on
 * them. Input read in update is applied in fixedUpdate, which also stands the body upright and
 * eases the lean; lateUpdate then shows lean, wheel spin and steering. The Bullet vehicle is made
 * by the first fixedUpdate that finds a usable body, and onDisable removes it.
 */
#include "engine/vehicles/MotorbikeController.h"

#include "engine/animation/Animator.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/ModelInstance.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/vehicles/VehicleSetup.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

void MotorbikeController::refreshRider(int32_t index) {
    if (riderModels.empty()) return;
    riderAnimator->avatar = nullptr;
    for (auto& model : riderModels)
        if (GameObject* o = model.get()) o->setActive(false);
    // The index is checked against both arrays because their lengths may differ: with three models
    // and two avatars, index 2 is refused.
    auto slot = static_cast<size_t>(index);
    if (index < 0 || slot >= riderModels.size() || slot >= riderAvatars.size()) {
        // A character the bike has no rider for (a stored index from another
        // build): leave the seat empty rather than read past the arrays.
        log().warning("MotorbikeController on " + gameObject().path() + ": no rider for character " +
                          std::to_string(index),
                      &gameObject());
        return;
    }
    riderAnimator->avatar = riderAvatars[slot];
    riderModels[slot]->setActive(true);
}

namespace {
constexpr float RadToDeg = 57.29578f;
// Bullet takes and reports wheel angles in radians while the fields here are in degrees; 25
// degrees becomes about 0.436.
constexpr float DegToRad = 1 / RadToDeg;
// Half the gap between the two rays standing in for one tyre.
constexpr float TyreHalfWidth = 0.12f;
} // namespace

void MotorbikeController::start() {
    body_ = vehicleBody(*this, "MotorbikeController", "motorbike");
    // Must come before the rest rotations are read, or parts found by name would keep an identity
    // rest.
    findModelParts(gameObject(),
                   {{&frontWheel, "Wheel_Front"}, {&rearWheel, "Wheel_Rear"}, {&handlebar, "Handlebars"}});
    // This order fixes the slots of rest_ that lateUpdate reads back.
    Ref<GameObject>* parts[3] = {&frontWheel, &rearWheel, &handlebar};
    for (size_t i = 0; i < 3; ++i)
        if (GameObject* o = parts[i]->get()) rest_[i] = o->transform().localRotation();
    if (GameObject* m = leanModel.get()) leanRest_ = m->transform().localRotation();
}

btRaycastVehicle* MotorbikeController::vehicle() {
    // The wheel list is built only when the body has no vehicle yet, so later changes to
    // wheelRadius, suspensionRest or wheelBase do not reach a vehicle that already exists.
    return raycastVehicle(engine(), body_, [&] {
        std::vector<PhysicsWorld::VehicleWheel> wheels;
        // Front rays are added first, giving them indexes 0 and 1 and the rear ones 2 and 3;
        // lateUpdate relies on this order.
        for (int axle = 0; axle < 2; ++axle)
            for (float side : {-TyreHalfWidth, TyreHalfWidth}) {
                PhysicsWorld::VehicleWheel w;
                // With the default sizes the mounts sit 0.58 above the body's origin and 0.7 ahead
                // of or behind it.
                w.connection = {side, wheelRadius + suspensionRest,
                                axle == 0 ? wheelBase / 2 : -wheelBase / 2};
                w.radius = wheelRadius;
                w.suspensionRestLength = suspensionRest;
                w.front = axle == 0;
                wheels.push_back(w);
            }
        return wheels;
    });
}

float MotorbikeController::forwardSpeed() const {
    // Projecting the velocity on the forward axis leaves out sideways sliding and falling; without
    // a body the speed counts as zero.
    return body_ ? Vec3::dot(body_->velocity, transform().forward()) : 0.f;
}

void MotorbikeController::update() {
    controls.read(engine(), activeControl);
}

void MotorbikeController::fixedUpdate() {
    btRaycastVehicle* v = vehicle();
    // There is no vehicle before start has found the body, or while the body is inactive or
    // disabled.
    if (!v) return;
    const float speed = forwardSpeed();
    const auto [t, s, b] = controls.pedals(activeControl, speed);
    // Less steering at speed keeps a fast bike from folding into a spin.
    float steer = s * maxSteerAngle / (1 + std::abs(speed) / 8);
    // Full steering of 25 degrees is cut to 12.5 at 8 metres per second and to 6.25 at 24.
    for (int i = 0; i < v->getNumWheels(); ++i) {
        bool front = v->getWheelInfo(i).m_bIsFrontWheel;
        // The two rear rays share the force of one wheel, so 900 newtons become 450 on each.
        v->applyEngineForce(front ? 0 : t * motorForce / 2, i);
        v->setBrake(b * brakeForce, i);
        v->setSteeringValue(front ? steer * DegToRad : 0, i);
    }
    // The rider keeps the bike up: before each step its body is stood upright
    // about its heading and its roll and pitch rates are taken away; the lean
    // into a turn is the model's alone.
    Vec3 heading = transform().forward();
    heading.y = 0;
    // A bike pointing straight up or down has almost no flat heading to normalize, so its rotation
    // is left as it is for that step.
    if (heading.sqrLength() > 1e-6f) transform().setRotation(Quat::lookRotation(heading.normalized()));
    body_->angularVelocity = {0, body_->angularVelocity.y, 0};
    float dt = world().time().deltaTime;
    // At 5 metres per second with full steering the target is half of maxLeanAngle, 15 degrees;
    // without control it is zero, so the model straightens up.
    float target = activeControl ? s * maxLeanAngle * mathf::clamp01(std::abs(speed) / leanFullSpeed) : 0.f;
    // Closes a share of the gap each step: at 0.02 seconds that is 8 percent, so from 0 towards 15
    // the lean goes to 1.2, then 2.3. The clamp stops a long step from overshooting the target.
    lean += (target - lean) * mathf::clamp01(dt * 4);
}

void MotorbikeController::lateUpdate() {
    // Only looks the vehicle up, so posing the model never creates one. The lean is still applied
    // when there is none.
    btRaycastVehicle* v = existingVehicle(engine(), body_);
    // Leaning into the turn to the right is a roll clockwise seen from behind.
    if (GameObject* m = leanModel.get())
        m->transform().setLocalRotation(leanRest_ * Quat::euler(0, 0, -lean));
    if (!v || v->getNumWheels() < 4) return;
    // One ray of each pair is enough to pose its wheel: 0 is a front one, 2 a rear one.
    const btWheelInfo& fw = v->getWheelInfo(0);
    const btWheelInfo& rw = v->getWheelInfo(2);
    float steer = static_cast<float>(fw.m_steering) * RadToDeg;
    // Spin is applied on top of the rest rotation and steering on top of the spin, so the axle
    // turns with the bars. The spin angle keeps growing as the bike rolls, and fmod brings it
    // within one turn before it is converted.
    if (GameObject* o = frontWheel.get())
        o->transform().setLocalRotation(
            Quat::euler(0, steer, 0) *
            Quat::euler(std::fmod(static_cast<float>(-fw.m_rotation) * RadToDeg, 360.f), 0, 0) * rest_[0]);
    if (GameObject* o = rearWheel.get())
        o->transform().setLocalRotation(
            Quat::euler(std::fmod(static_cast<float>(-rw.m_rotation) * RadToDeg, 360.f), 0, 0) * rest_[1]);
    if (GameObject* o = handlebar.get()) o->transform().setLocalRotation(Quat::euler(0, steer, 0) * rest_[2]);
}

void MotorbikeController::onDisable() {
    removeRaycastVehicle(engine(), body_);
}

// The pedals are exposed as plain fields of the bike although they live in controls. The Bullet
// vehicle, the body pointer and the rest rotations are not registered; start and fixedUpdate
// obtain them again.
void MotorbikeController::registerType(TypeRegistry& registry) {
    registry.add<MotorbikeController>("MotorbikeController")
        .field("activeControl", &MotorbikeController::activeControl)
        .field("motorForce", &MotorbikeController::motorForce)
        .field("brakeForce", &MotorbikeController::brakeForce)
        .field("maxSteerAngle", &MotorbikeController::maxSteerAngle)
        .field("maxLeanAngle", &MotorbikeController::maxLeanAngle)
        .field("leanFullSpeed", &MotorbikeController::leanFullSpeed)
        .field("wheelRadius", &MotorbikeController::wheelRadius)
        .field("suspensionRest", &MotorbikeController::suspensionRest)
        .field("wheelBase", &MotorbikeController::wheelBase)
        .field("leanModel", &MotorbikeController::leanModel)
        .field("frontWheel", &MotorbikeController::frontWheel)
        .field("rearWheel", &MotorbikeController::rearWheel)
        .field("handlebar", &MotorbikeController::handlebar)
        .field("throttle", &MotorbikeController::controls, &DrivingInput::throttle)
        .field("steering", &MotorbikeController::controls, &DrivingInput::steering)
        .field("brake", &MotorbikeController::controls, &DrivingInput::brake)
        .field("lean", &MotorbikeController::lean)
        .field("riderAnimator", &MotorbikeController::riderAnimator)
        .field("riderAvatars", &MotorbikeController::riderAvatars)
        .field("riderModels", &MotorbikeController::riderModels)
        .op<int32_t>("refreshRider", &MotorbikeController::refreshRider);
}

} // namespace engine
