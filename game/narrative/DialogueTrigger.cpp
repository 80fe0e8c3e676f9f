/*
 * Turns the three parallel lists of a scene file into the sentence records of one dialogue and
 * hands it to the DialogueManager. awake builds the records, start switches the dialogue's camera
 * off, and TriggerDialogue passes the dialogue by reference with this component as its holder,
 * which lets the manager notice when the trigger is destroyed.
 */
#include "game/narrative/DialogueTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/VirtualCamera.h"
#include "game/characters/ActionTrigger.h"
#include "game/characters/HumanoidBehavior.h"
#include "game/narrative/DialogueManager.h"

namespace game {

// Many fields reach into the nested dialogues record, so a scene file lists them flat beside the
// trigger's own lists, with each blend split into style, time and curve.
void DialogueTrigger::registerType(engine::TypeRegistry& r) {
    r.add<DialogueTrigger>("DialogueTrigger")
        .field("Human", &DialogueTrigger::dialogues, &Dialogues::Human)
        .field("AtEndDefaultState", &DialogueTrigger::dialogues, &Dialogues::AtEndDefaultState)
        .field("sentences", &DialogueTrigger::sentences)
        .field("Actions", &DialogueTrigger::Actions)
        .field("TriggerEvents", &DialogueTrigger::TriggerEvents)
        .field("DialogueEndEvent", &DialogueTrigger::dialogues, &Dialogues::DialogueEndEvent)
        .field("Focus", &DialogueTrigger::dialogues, &Dialogues::Focus)
        .field("FiledOfview", &DialogueTrigger::dialogues, &Dialogues::FiledOfview)
        .field("BlendModeStart", &DialogueTrigger::dialogues, &Dialogues::BlendModeStart,
               &BlendDefinition::m_Style)
        .field("BlendModeStartTime", &DialogueTrigger::dialogues, &Dialogues::BlendModeStart,
               &BlendDefinition::m_Time)
        .field("BlendModeEnd", &DialogueTrigger::dialogues, &Dialogues::BlendModeEnd,
               &BlendDefinition::m_Style)
        .field("BlendModeEndTime", &DialogueTrigger::dialogues, &Dialogues::BlendModeEnd,
               &BlendDefinition::m_Time)
        .field("BlendModeStartCurve", &DialogueTrigger::dialogues, &Dialogues::BlendModeStart,
               &BlendDefinition::m_CustomCurve)
        .field("BlendModeEndCurve", &DialogueTrigger::dialogues, &Dialogues::BlendModeEnd,
               &BlendDefinition::m_CustomCurve)
        .op("TriggerDialogue", &DialogueTrigger::TriggerDialogue);
}

void DialogueTrigger::awake() {
    // With all three lists empty, records already in dialogues.dialogue are kept; otherwise the
    // lists replace them.
    if (sentences.empty() && Actions.empty() && TriggerEvents.empty()) return;
    // The manager queues pointers to these records, so the vector must not be rebuilt or grown
    // while its dialogue is open.
    dialogues.dialogue.clear();
    // The texts set the count. With 3 sentences, 1 action and 2 event lists, the first record gets
    // all three parts, the second a text and an event list, the third only its text.
    for (size_t i = 0; i < sentences.size(); ++i) {
        Dialogue d;
        d.sentences = sentences[i];
        if (i < Actions.size()) d.Actions = Actions[i];
        if (i < TriggerEvents.size()) d.TriggerEvents = TriggerEvents[i];
        dialogues.dialogue.push_back(std::move(d));
    }
    if (Actions.size() > sentences.size() || TriggerEvents.size() > sentences.size())
        log().warning(
            "DialogueTrigger: more Actions or TriggerEvents than sentences; the extra ones are never used",
            &gameObject());
}

void DialogueTrigger::start() {
    // The camera waits switched off until the manager opens the dialogue.
    if (engine::VirtualCamera* camera = dialogues.Focus.get()) camera->gameObject().setActive(false);
}

void DialogueTrigger::TriggerDialogue() {
    if (DialogueManager* manager = DialogueManager::Instance())
        manager->StartDialogue(dialogues, this);
    else
        log().error("DialogueTrigger: no DialogueManager in the scene", &gameObject());
}

} // namespace game
