#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class Animator;
class AnimatorController;
class GrounderIK;
class TypeRegistry;
} // namespace engine

namespace game {

// On a character that takes part in cutscenes: hands its animation to the
// timeline (its animator loses its state machine) and takes it back.
class TimelineHandler : public engine::Component {
public:
    // Taken when the component is created.
    engine::Ref<engine::Animator> m_Animator;
    std::shared_ptr<engine::AnimatorController> AnimatorController;
    // The feet grounding, if the character has one: off while the timeline
    // poses the character.
    engine::Ref<engine::GrounderIK> grounder;

    void awake() override;
    // Ignored while the character's object is inactive.
    void IsTimeLine(bool timeline);

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
