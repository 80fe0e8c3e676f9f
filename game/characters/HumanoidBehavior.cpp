/*
 * Performs actions by fading to the animator state of the same name and raising the "Action" flag.
 * SetAction replaces the current trigger; StopAction fades to the state "none" and lowers the
 * flag, but keeps the last action and trigger on record. Both size their fade through
 * crossFadeShort.
 */
#include "game/characters/HumanoidBehavior.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/characters/ActionTrigger.h"
#include "game/characters/FaceTowards.h"

#include <cmath>

namespace game {

void HumanoidBehavior::registerType(engine::TypeRegistry& r) {
    r.add<HumanoidBehavior>("HumanoidBehavior")
        .field("CharacterName", &HumanoidBehavior::CharacterName)
        .field("DefaultAction", &HumanoidBehavior::DefaultAction)
        .field("ActionPerforming", &HumanoidBehavior::ActionPerforming)
        .field("CurrentTrigger", &HumanoidBehavior::CurrentTrigger)
        .field("m_Animator", &HumanoidBehavior::m_Animator)
        .op("SetDefaultState", &HumanoidBehavior::SetDefaultState)
        .op("StopAction", &HumanoidBehavior::StopAction);
}

void HumanoidBehavior::start() {
    m_Animator = getComponent<engine::Animator>();
    SetDefaultState();
}

void HumanoidBehavior::SetDefaultState() {
    if (ActionTrigger* action = DefaultAction.get()) action->SetAction();
}

void HumanoidBehavior::SetAction(const std::string& action, ActionTrigger* trigger) {
    // Ending the old trigger before the new fade starts keeps its stopping from undoing the new
    // action.
    if (ActionTrigger* current = CurrentTrigger.get()) current->StopAction(true);
    ActionPerforming = action;
    CurrentTrigger = engine::Ref<ActionTrigger>(trigger);
    if (engine::Animator* animator = m_Animator.get()) {
        crossFadeShort(*animator, action);
        animator->SetBool("Action", true);
    }
}

void HumanoidBehavior::StopAction() {
    if (engine::Animator* animator = m_Animator.get()) {
        crossFadeShort(*animator, "none");
        animator->SetBool("Action", false);
    }
}

void HumanoidBehavior::crossFadeShort(engine::Animator& animator, const std::string& state) {
    // Stays 0 if no controller, state or clip is found, and the fade then takes no time.
    float length = 0;
    if (const auto& controller = animator.controller) {
        for (const auto& layer : controller->layers()) {
            int s = layer.findState(state);
            if (s < 0) continue;
            const auto& st = layer.states[static_cast<size_t>(s)];
            int clip = st.motion.clip;
            // A state that blends several motions has no clip of its own, so its first child's
            // clip gives the length.
            if (clip < 0 && !st.motion.children.empty()) clip = st.motion.children.front().clip;
            if (clip >= 0 && static_cast<size_t>(clip) < controller->clips().size()) {
                // A 2 s clip at speed -2 lasts 1 s and gets a 0.1 s fade. A speed near 0 counts as
                // 1, which avoids dividing by zero.
                float speed = std::fabs(st.speed) > 1e-6f ? std::fabs(st.speed) : 1.0f;
                length = controller->clips()[static_cast<size_t>(clip)]->duration() / speed;
            }
            // The search ends at the first layer holding the state, even when that state yields no
            // length.
            break;
        }
    }
    animator.CrossFade(state, 0.1f * length);
}

void HumanoidBehavior::LookAt(engine::Transform* t, float timer) {
    // The share of the turn grows with frame time, and faceTowards caps it at the full angle.
    faceTowards(transform(), t, world().time().deltaTime * timer);
}

} // namespace game
