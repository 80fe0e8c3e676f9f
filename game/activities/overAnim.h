#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"

#include <string>

namespace engine {
class TypeRegistry;
}

namespace game {

// Plays an animation state of its object's animator at start and on request.
class overAnim : public engine::Component {
public:
    std::string nameAnim;

    void start() override;
    void playAnim(std::string name);

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Ref<engine::Animator> anim;
};

} // namespace game
