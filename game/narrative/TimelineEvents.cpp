/*
 * Ties the HUD's cutscene state to the enabling and disabling of this component. Each callback
 * first switches the skip button, subtitle and focus mode through the manager, if there is one.
 * The event list runs last, so its listeners find the HUD already switched, and it runs without a
 * manager too.
 */
#include "game/narrative/TimelineEvents.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/narrative/TimelineManager.h"

namespace game {

namespace {

engine::Text* subtitleText(engine::GameObject& subtitles) {
    // A text on the subtitle object itself wins over one further down.
    if (auto* text = subtitles.getComponent<engine::Text>()) return text;
    return subtitles.getComponentInChildren<engine::Text>(true);
}

} // namespace

void TimelineEvents::onEnable() {
    TimelineManager* manager = TimelineManager::Instance();
    if (manager) {
        manager->SkipButtonHadler(SkipAble);
        if (auto* subtitles = manager->Subtitles.get()) {
            subtitles->setActive(true);
            // Emptied so that a line left from an earlier cutscene does not show again.
            if (auto* text = subtitleText(*subtitles)) text->setText("");
        }
        manager->isTimeLine(true);
    }
    OnTimelineStart.invoke();
}

void TimelineEvents::onDisable() {
    TimelineManager* manager = TimelineManager::Instance();
    if (manager) {
        manager->SkipButtonHadler(false);
        if (auto* subtitles = manager->Subtitles.get()) subtitles->setActive(false);
        manager->isTimeLine(false);
    }
    OnTimelineEnd.invoke();
}

void TimelineEvents::registerType(engine::TypeRegistry& r) {
    r.add<TimelineEvents>("TimelineEvents")
        .field("SkipAble", &TimelineEvents::SkipAble)
        .field("OnTimelineStart", &TimelineEvents::OnTimelineStart)
        .field("OnTimelineEnd", &TimelineEvents::OnTimelineEnd);
}

} // namespace game
