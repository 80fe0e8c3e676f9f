#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class TypeRegistry;
}

namespace game {

// A trigger volume that plays a door's animator state whenever anything enters it.
class doorHandler : public engine::Component {
public:
    engine::Ref<engine::Animator> anim;
    std::string animationName;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
