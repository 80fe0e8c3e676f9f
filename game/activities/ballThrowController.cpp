/*
 * Turns horizontal drag into a clamped yaw and key presses into throws. Throw() only raises the
 * animator's flag; the projectile is made in throwDone(), which lowers the flag again.
 * checkCompletion() keeps two tallies: completionThershold counts down to the onComplete event,
 * while hits_ counts up for the text.
 */
#include "game/activities/ballThrowController.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeRegistry.h"
#include <algorithm>
#include <string>

namespace game {

void ballThrowController::start() {
    defRot = transform().rotation();
    if (ballCamera) ballCamera->setActive(true);
    anim = engine::Ref<engine::Animator>(getComponent<engine::Animator>());
    // Copied before any hit lowers completionThershold, so the text keeps a fixed target.
    hitsNeeded_ = completionThershold;
    showHits();
}

void ballThrowController::showHits() {
    if (hitsText) hitsText->text = "Hits: " + std::to_string(hits_) + "/" + std::to_string(hitsNeeded_);
}

void ballThrowController::update() {
    // The throw must not walk the thrower away from its spot.
    if (anim) anim->applyRootMotion = false;
    // Emptied every frame, so an old hit can't linger when there is no camera to cast from.
    ray = {};
    if (ballCamera) {
        engine::Transform& eye = ballCamera->transform();
        engine().get<engine::PhysicsWorld>().raycast(eye.position(), eye.forward(), ray);
    }
    if (engine().get<engine::Input>().keyDown(engine::Input::keyNameOfCode(32))) Throw();
    cameraMove();
}

void ballThrowController::Throw() {
    throwing_ = true;
    if (anim) anim->SetBool("isThrowing", true);
}

void ballThrowController::cameraMove() {
    const engine::Input& input = engine().get<engine::Input>();
    float horizontal = input.axis("Mouse X");
    float vertical = input.axis("Mouse Y");
    lookDir = {horizontal, 0, vertical};
    // The drag itself in pixels, not the clamped axis: a quick drag turns as far as a slow
    // one of the same length, at any frame rate.
    const float width = input.screenSize().x;
    // With senstivity 116 and a screen 1000 pixels wide, a drag of 100 pixels adds 11.6 degrees.
    // The check avoids dividing by a zero width.
    if (width > 0) lookAngles.y += senstivity * input.dragDelta().x / width;
    // The stored angle itself is clamped, so dragging on past a limit builds up no excess to undo
    // before turning back.
    lookAngles.y = std::clamp(lookAngles.y, MinYaw, MaxYaw);
    // Pitch and roll come from the rotation saved in start(); the yaw is absolute and replaces the
    // starting one.
    engine::Vec3 base = defRot.eulerAngles();
    transform().setRotation(engine::Quat::euler(base.x, lookAngles.y, base.z));
}

void ballThrowController::throwDone() {
    // Without a release point the projectile starts at the thrower's own position.
    engine::Vec3 at = instPoint ? instPoint->position() : transform().position();
    if (instBalPrefab) instBalPrefab->instantiate(world(), at, engine::Quat::identity());
    throwing_ = false;
    if (anim) anim->SetBool("isThrowing", false);
}

void ballThrowController::checkCompletion() {
    // Runs on below zero, so the equality test below holds for one call only: from 3, the third
    // call reaches 0 and fires, the fourth gives -1. hits_ stops at 3.
    --completionThershold;
    if (hits_ < hitsNeeded_) {
        ++hits_;
        showHits();
    }
    if (completionThershold == 0) onComplete.invoke();
}

void ballThrowController::registerType(engine::TypeRegistry& registry) {
    registry.add<ballThrowController>("ballThrowController")
        .field("ballCamera", &ballThrowController::ballCamera)
        .field("instBalPrefab", &ballThrowController::instBalPrefab)
        .field("instPoint", &ballThrowController::instPoint)
        .field("senstivity", &ballThrowController::senstivity)
        .field("onComplete", &ballThrowController::onComplete)
        .field("completionThershold", &ballThrowController::completionThershold)
        .field("hitsText", &ballThrowController::hitsText)
        .op("Throw", &ballThrowController::Throw)
        .op("throwDone", &ballThrowController::throwDone)
        .op("checkCompletion", &ballThrowController::checkCompletion)
        .op("cameraMove", &ballThrowController::cameraMove);
}

} // namespace game
