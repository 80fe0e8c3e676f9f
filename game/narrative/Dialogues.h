#pragma once

#include "engine/core/Object.h"
#include "engine/reflect/EventList.h"
#include "game/narrative/BlendDefinition.h"
#include "game/narrative/Dialogue.h"

#include <vector>

namespace engine {
class VirtualCamera;
}

namespace game {

class HumanoidBehavior;

// One dialogue: the speaker, its sentences in the order spoken, the camera
// that frames it and the event list fired once it has closed.
struct Dialogues {
    engine::Ref<HumanoidBehavior> Human;
    bool AtEndDefaultState = true;
    std::vector<Dialogue> dialogue;
    engine::EventList DialogueEndEvent;
    engine::Ref<engine::VirtualCamera> Focus;
    float FiledOfview = 22;
    BlendDefinition BlendModeStart;
    BlendDefinition BlendModeEnd;
};

} // namespace game
