/*
 * Switches a character between its own state machine and a timeline. awake must run first, as it
 * finds the animator and grounding that IsTimeLine later turns off and on. Either may be absent,
 * and the other is still switched.
 */
#include "game/narrative/TimelineHandler.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ik/GrounderIK.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void TimelineHandler::awake() {
    auto* animator = gameObject().getComponent<engine::Animator>();
    m_Animator = engine::Ref<engine::Animator>(animator);
    // This is what gets handed back, so a controller given to the animator after awake is replaced
    // by this one when IsTimeLine(false) runs.
    AnimatorController = animator ? animator->controller : nullptr;
    grounder = engine::Ref<engine::GrounderIK>(gameObject().getComponent<engine::GrounderIK>());
}

void TimelineHandler::IsTimeLine(bool timeline) {
    if (!gameObject().activeInHierarchy()) return;
    if (auto* animator = m_Animator.get()) {
        if (timeline) {
            animator->controller = nullptr;
            log().info("Null Animator", &gameObject());
        } else {
            animator->controller = AnimatorController;
        }
    }
    if (auto* feet = grounder.get()) feet->setEnabled(!timeline);
}

void TimelineHandler::registerType(engine::TypeRegistry& r) {
    r.add<TimelineHandler>("TimelineHandler").op<bool>("IsTimeLine", &TimelineHandler::IsTimeLine);
}

} // namespace game
