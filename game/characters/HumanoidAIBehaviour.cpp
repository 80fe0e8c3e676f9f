/*
 * Runs one action at a time for a character. SetAction ends the trigger in place, records the new
 * one and passes the action's number to the animator, while StopAction only lowers the "Action"
 * flag. Both skip the animator if none was found.
 */
#include "game/characters/HumanoidAIBehaviour.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/characters/AIActionTrigger.h"
#include "game/characters/FaceTowards.h"

namespace game {

void HumanoidAIBehaviour::registerType(engine::TypeRegistry& r) {
    r.add<HumanoidAIBehaviour>("HumanoidAIBehaviour")
        .field("CharacterName", &HumanoidAIBehaviour::CharacterName)
        .field("DefaultAction", &HumanoidAIBehaviour::DefaultAction)
        .field("ActionPerforming", &HumanoidAIBehaviour::ActionPerforming)
        .field("CurrentTrigger", &HumanoidAIBehaviour::CurrentTrigger)
        .field("m_Animator", &HumanoidAIBehaviour::m_Animator)
        .op("SetDefaultState", &HumanoidAIBehaviour::SetDefaultState)
        .op("StopAction", &HumanoidAIBehaviour::StopAction);
}

void HumanoidAIBehaviour::start() {
    // Own object first, then the children, depth first.
    m_Animator = gameObject().getComponentInChildren<engine::Animator>(true);
    // Comes after the animator lookup, so that a default action can reach the animator.
    SetDefaultState();
}

void HumanoidAIBehaviour::SetDefaultState() {
    if (AIActionTrigger* action = DefaultAction.get()) action->SetAction();
}

void HumanoidAIBehaviour::SetAction(AIActions action, AIActionTrigger* trigger) {
    // The old trigger is ended first, so the values set below have the last word.
    if (AIActionTrigger* current = CurrentTrigger.get()) current->StopAction(true);
    ActionPerforming = action;
    CurrentTrigger = engine::Ref<AIActionTrigger>(trigger);
    if (engine::Animator* animator = m_Animator.get()) {
        animator->SetInteger("ActionID", static_cast<int>(action));
        animator->SetBool("Action", true);
    }
}

void HumanoidAIBehaviour::StopAction() {
    // ActionPerforming and CurrentTrigger are kept, so they tell the last action, not whether one
    // is running.
    if (engine::Animator* animator = m_Animator.get()) animator->SetBool("Action", false);
}

void HumanoidAIBehaviour::LookAt(engine::Transform* t, float timer) {
    // Scales the turn by frame time: a timer of 5 at 0.02 s closes a tenth of the remaining angle.
    faceTowards(transform(), t, world().time().deltaTime * timer);
}

} // namespace game
