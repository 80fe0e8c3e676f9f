#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/characters/AIActions.h"

#include <string>

namespace engine {
class Animator;
class TypeRegistry;
} // namespace engine

namespace game {

class AIActionTrigger;

// A background character whose actions come from AIActions: the value goes
// to its animator as the integer "ActionID", and the animator's transitions
// pick the state. The animator may sit on the object or below it.
class HumanoidAIBehaviour : public engine::Component {
public:
    std::string CharacterName;
    engine::Ref<AIActionTrigger> DefaultAction;
    AIActions ActionPerforming = AIActions::None;
    engine::Ref<AIActionTrigger> CurrentTrigger;
    engine::Ref<engine::Animator> m_Animator;

    static void registerType(engine::TypeRegistry& r);

    void start() override;

    void SetDefaultState();
    virtual void SetAction(AIActions action, AIActionTrigger* trigger);
    void StopAction();
    void LookAt(engine::Transform* t, float timer);
};

} // namespace game
