#include "game/narrative/TimelineHandler.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void TimelineHandler::awake() {
    auto* animator = gameObject().getComponent<engine::Animator>();
    m_Animator = engine::Ref<engine::Animator>(animator);
    AnimatorController = animator ? animator->controller : nullptr;
}

void TimelineHandler::IsTimeLine(bool timeline) {
    if (!gameObject().activeInHierarchy()) return;
    auto* animator = m_Animator.get();
    if (!animator) return;
    if (timeline) {
        animator->controller = nullptr;
        log().info("Null Animator", &gameObject());
    } else {
        animator->controller = AnimatorController;
    }
}

void TimelineHandler::registerType(engine::TypeRegistry& r) {
    r.add<TimelineHandler>("TimelineHandler").op<bool>("IsTimeLine", &TimelineHandler::IsTimeLine);
}

} // namespace game
