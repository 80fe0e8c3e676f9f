/*
 * Moves a door by stepping one angle towards a target of either 0 or OpenAngle. Trigger callbacks
 * and the Open and Close operations set the target; update advances the angle each frame, and
 * apply turns the hinge node to match. Until start has found that node, update turns nothing.
 */
#include "game/props/SwingDoor.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace game {

void SwingDoor::registerType(engine::TypeRegistry& registry) {
    registry.add<SwingDoor>("SwingDoor")
        .field("Model", &SwingDoor::Model)
        .field("Hinge", &SwingDoor::Hinge)
        .field("OpenAngle", &SwingDoor::OpenAngle)
        .field("Speed", &SwingDoor::Speed)
        .field("OpenForTag", &SwingDoor::OpenForTag)
        .field("StartOpen", &SwingDoor::StartOpen)
        .field("Sound", &SwingDoor::Sound)
        .op("Open", &SwingDoor::Open)
        .op("Close", &SwingDoor::Close);
}

void SwingDoor::start() {
    // The model builds its node objects when it wakes, so they are there by now.
    engine::GameObject* node = Model ? Model->findNode(Hinge) : nullptr;
    if (!node) {
        log().warning("SwingDoor: no node \"" + Hinge + "\" in " +
                          (Model ? Model->gameObject().path() : std::string("(no model)")) +
                          "; the door stays as it is",
                      &gameObject());
        return;
    }
    hinge_ = node;
    // Taken before any turn is applied, so angle 0 means the pose the model came with.
    closed_ = node->transform().localRotation();
    if (StartOpen) {
        // Setting both together leaves update nothing to swing, and no sound plays.
        target_ = angle_ = OpenAngle;
        apply();
    }
}

void SwingDoor::playSound() {
    if (!Sound || !isActiveAndEnabled()) return;
    if (auto* source = getComponent<engine::AudioSource>()) source->playOneShot(Sound);
}

void SwingDoor::Open() {
    // Compares the target, not the angle: repeated calls stay silent, while reversing a
    // half-finished swing sounds again.
    if (target_ != OpenAngle) playSound();
    target_ = OpenAngle;
}

void SwingDoor::Close() {
    if (target_ != 0) playSound();
    target_ = 0;
}

void SwingDoor::update() {
    // Forget colliders that went away without an exit (their object was destroyed).
    std::erase_if(inside_, [](const engine::Ref<engine::Collider>& c) { return !c; });
    if (!hinge_ || angle_ == target_) return;
    const float step = Speed * world().time().deltaTime;
    if (step <= 0) return;
    // The clamp lands exactly on the target, which the equality test above relies on: from 90
    // towards 100 with a step of 18, min gives 100, not 108.
    angle_ = target_ > angle_ ? std::min(target_, angle_ + step) : std::max(target_, angle_ - step);
    apply();
}

void SwingDoor::apply() {
    // Computed from the closed pose each time, so rounding errors don't build up.
    hinge_->transform().setLocalRotation(closed_ * engine::Quat::angleAxis(angle_, engine::Vec3::up()));
}

void SwingDoor::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag(OpenForTag)) return;
    // A collider is held once however often it enters, so one exit removes it.
    for (const auto& c : inside_)
        if (c.get() == &other) return;
    inside_.emplace_back(&other);
    Open();
}

void SwingDoor::onTriggerExit(engine::Collider& other) {
    std::erase_if(inside_, [&](const engine::Ref<engine::Collider>& c) { return !c || c.get() == &other; });
    // The tag check keeps an untagged collider's exit from closing a door opened by an event list
    // or StartOpen.
    if (inside_.empty() && other.gameObject().compareTag(OpenForTag)) Close();
}

} // namespace game
