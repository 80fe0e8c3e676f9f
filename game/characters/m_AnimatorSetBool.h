#pragma once

#include "engine/animation/StateHook.h"

#include <string>

namespace game {

// Attached to one animator state: sets one animator bool as the state is
// entered, on every update in it, and as it is left.
class m_AnimatorSetBool : public engine::StateHook {
public:
    std::string BoolString = "StickToGround";
    bool BoolEnterValue = false;
    bool BoolUpdate = false;
    bool BoolExitValue = false;

    static void registerType(engine::TypeRegistry& r);

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                       int layer) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

} // namespace game
