#pragma once

#include "engine/core/Object.h"
#include "engine/reflect/EventList.h"

#include <string>

namespace game {

class ActionTrigger;

// One sentence of a dialogue: its text, an action started with it (on
// whichever character the trigger names) and an event list fired with it.
struct Dialogue {
    std::string sentences;
    engine::Ref<ActionTrigger> Actions;
    engine::EventList TriggerEvents;
};

} // namespace game
