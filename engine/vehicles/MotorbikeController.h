#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Animator;
class Avatar;
class TypeRegistry;

// A rideable motorbike. It answers to riding input only while activeControl is
// set. The rider sitting on it is one of several character models driven by
// one rider animator; riderAvatars and riderModels are in character order.
class MotorbikeController : public Component {
public:
    bool activeControl = false;
    Ref<Animator> riderAnimator;
    std::vector<std::shared_ptr<Avatar>> riderAvatars;
    std::vector<Ref<GameObject>> riderModels;

    // Shows the rider of character `index`: clears the animator's avatar, hides
    // every rider model, then gives the animator that character's avatar and
    // shows its model. Does nothing when there are no rider models.
    void refreshRider(int32_t index);

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
