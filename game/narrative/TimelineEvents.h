#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// On a cutscene's root object: while the object is active the HUD is in its
// cutscene state (skip button as SkipAble says, an empty subtitle shown, focus
// mode on); when it is switched off, by the timeline or anything else, the
// button and subtitle are hidden and focus mode ends.
class TimelineEvents : public engine::Component {
public:
    bool SkipAble = false;
    engine::EventList OnTimelineStart;
    engine::EventList OnTimelineEnd;

    void onEnable() override;
    void onDisable() override;

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
