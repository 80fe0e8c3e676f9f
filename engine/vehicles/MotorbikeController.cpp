#include "engine/vehicles/MotorbikeController.h"

#include "engine/animation/Animator.h"
#include "engine/animation/Avatar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"

#include <string>

namespace engine {

void MotorbikeController::refreshRider(int32_t index) {
    if (riderModels.empty()) return;
    riderAnimator->avatar = nullptr;
    for (auto& model : riderModels)
        if (GameObject* o = model.get()) o->setActive(false);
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

void MotorbikeController::registerType(TypeRegistry& registry) {
    registry.add<MotorbikeController>("MotorbikeController")
        .field("activeControl", &MotorbikeController::activeControl)
        .field("riderAnimator", &MotorbikeController::riderAnimator)
        .field("riderAvatars", &MotorbikeController::riderAvatars)
        .field("riderModels", &MotorbikeController::riderModels)
        .op<int32_t>("refreshRider", &MotorbikeController::refreshRider);
}

} // namespace engine
