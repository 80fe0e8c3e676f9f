/*
 * Moves the camera object a little each frame towards a chosen way point. nextOption() changes the
 * index, re-aims targetPoint and plays the sound, and update() does the gliding; start() sets the
 * first target silently.
 */
#include "game/activities/dogSelection.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

engine::GameObject* dogSelection::wayPoint(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= wayPoints.size()) return nullptr;
    return wayPoints[static_cast<size_t>(index)].get();
}

void dogSelection::start() {
    targetPoint = engine::Ref<engine::GameObject>(wayPoint(currentIndex));
}

void dogSelection::update() {
    if (!Camera || !targetPoint) return;
    engine::Transform& eye = Camera->transform();
    engine::Vec3 target = targetPoint->transform().position();
    // Each step covers a share of the remaining distance, so the glide slows as it nears: a 0.02
    // second frame covers a tenth of what is left.
    if (engine::Vec3::distance(eye.position(), target) > StopDistance)
        eye.setPosition(engine::Vec3::lerp(eye.position(), target, 5 * world().time().deltaTime));
}

void dogSelection::nextOption(int32_t x) {
    currentIndex += x;
    int32_t last = static_cast<int32_t>(wayPoints.size()) - 1;
    // Overshooting lands on the opposite end and carries nothing over: with 4 pets, 3 plus 2 gives
    // 0, not 1. In an empty list the index becomes 0 or -1, wayPoint() returns null and update()
    // stays idle.
    if (currentIndex > last)
        currentIndex = 0;
    else if (currentIndex < 0)
        currentIndex = last;
    targetPoint = engine::Ref<engine::GameObject>(wayPoint(currentIndex));
    if (x != 0) callPet();
}

void dogSelection::callPet() {
    // petSounds may be shorter than wayPoints; pets beyond its end are silent.
    if (currentIndex < 0 || static_cast<size_t>(currentIndex) >= petSounds.size()) return;
    engine::AudioSource* sound = petSounds[static_cast<size_t>(currentIndex)].get();
    if (sound && sound->isActiveAndEnabled()) sound->play();
}

void dogSelection::registerType(engine::TypeRegistry& registry) {
    registry.add<dogSelection>("dogSelection")
        .field("wayPoints", &dogSelection::wayPoints)
        .field("Camera", &dogSelection::Camera)
        .field("petSounds", &dogSelection::petSounds)
        .op<int32_t>("nextOption", &dogSelection::nextOption)
        .op("callPet", &dogSelection::callPet);
}

} // namespace game
