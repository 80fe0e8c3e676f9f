#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class Animator;
class TypeRegistry;
} // namespace engine

namespace game {

class ActionTrigger;

// A character that performs named actions: each is an animator state that it
// cross-fades into. It remembers the last action and the trigger that
// started it, and its name is what the dialogue box shows.
class HumanoidBehavior : public engine::Component {
public:
    std::string CharacterName;
    engine::Ref<ActionTrigger> DefaultAction;
    std::string ActionPerforming;
    engine::Ref<ActionTrigger> CurrentTrigger;
    engine::Ref<engine::Animator> m_Animator;

    static void registerType(engine::TypeRegistry& r);

    void start() override;

    void SetDefaultState();
    virtual void SetAction(const std::string& action, ActionTrigger* trigger);
    void StopAction();
    void LookAt(engine::Transform* t, float timer);

    // Cross-fades into `state` over 0.1 of its length, on the first layer that has it.
    static void crossFadeShort(engine::Animator& animator, const std::string& state);
};

} // namespace game
