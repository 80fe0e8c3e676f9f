#pragma once

#include "engine/core/Component.h"
#include "game/narrative/Dialogues.h"

#include <string>
#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

// Holds one dialogue and starts it when an event list calls TriggerDialogue.
// In a scene file the sentences are three arrays read by index: the texts,
// the action each sentence starts and the event list each fires (the last two
// may be shorter or hold nulls for sentences without one).
class DialogueTrigger : public engine::Component {
public:
    Dialogues dialogues;

    // The sentences as the scene file lists them; made into dialogues.dialogue when the trigger wakes.
    std::vector<std::string> sentences;
    std::vector<engine::Ref<ActionTrigger>> Actions;
    std::vector<engine::EventList> TriggerEvents;

    static void registerType(engine::TypeRegistry& r);

    void awake() override;
    void start() override;

    void TriggerDialogue();
};

} // namespace game
