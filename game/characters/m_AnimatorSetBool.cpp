/*
 * Writes three configured values into one named animator bool, one for each phase of an animator
 * state; nothing restores the earlier value, so the exit value stays until something else writes
 * the bool.
 */
#include "game/characters/m_AnimatorSetBool.h"

#include "engine/animation/Animator.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void m_AnimatorSetBool::registerType(engine::TypeRegistry& r) {
    r.add<m_AnimatorSetBool, engine::StateHook>("m_AnimatorSetBool")
        .field("BoolString", &m_AnimatorSetBool::BoolString)
        .field("BoolEnterValue", &m_AnimatorSetBool::BoolEnterValue)
        .field("BoolUpdate", &m_AnimatorSetBool::BoolUpdate)
        .field("BoolExitValue", &m_AnimatorSetBool::BoolExitValue);
}

void m_AnimatorSetBool::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    animator.SetBool(BoolString, BoolEnterValue);
}

void m_AnimatorSetBool::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    // Replaces the enter value at the first update, so BoolEnterValue outlasts that only where
    // BoolUpdate equals it.
    animator.SetBool(BoolString, BoolUpdate);
}

void m_AnimatorSetBool::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    animator.SetBool(BoolString, BoolExitValue);
}

} // namespace game
