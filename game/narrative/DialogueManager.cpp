/*
 * Runs one dialogue at a time as a queue of sentences. StartDialogue copies the record's settings,
 * keeps a pointer to the record, opens the box through Dialoging(true) and shows the first
 * sentence. Each later DisplayNextSentence takes one more off the queue, and the call that finds
 * it empty closes the box through EndDialogue. The queue points into the record, so recordAlive()
 * is asked before those pointers are followed.
 */
#include "game/narrative/DialogueManager.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/CameraBrain.h"
#include "engine/scene3d/VirtualCamera.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf16.h"
#include "game/characters/ActionTrigger.h"
#include "game/characters/HumanoidBehavior.h"
#include "game/core/GameManager.h"
#include "game/levels/UIManager.h"
#include "game/narrative/CameraManager.h"

namespace game {

void DialogueManager::registerType(engine::TypeRegistry& r) {
    r.add<DialogueManager>("DialogueManager")
        .field<bool>("InitFromGameManager", &DialogueManager::InitFromGameManager)
        .field("nameText", &DialogueManager::nameText)
        .field("dialogueText", &DialogueManager::dialogueText)
        .field("DialogueBoxAnimator", &DialogueManager::DialogueBoxAnimator)
        .field("DialogueBox", &DialogueManager::DialogueBox)
        .op("Init", &DialogueManager::Init)
        .op("DisplayNextSentence", &DialogueManager::DisplayNextSentence)
        .op("EndDialogue", &DialogueManager::EndDialogue)
        .op<bool>("Dialoging", &DialogueManager::Dialoging);
}

// StartDialogue runs this itself if it has not been called yet. A later call drops the sentences
// still queued but does not close an open box.
void DialogueManager::Init() {
    AllDialogues.clear();
    UI = UIManager::Instance();
    initialised_ = true;
}

void DialogueManager::StartDialogue(const Dialogues& dialogues, const engine::Component* holder) {
    // Both checks come before any state changes, so a refused dialogue leaves one that is already
    // open as it was.
    if (!dialogues.Focus) {
        log().error("There is No Focus For Dialogue", &gameObject());
        return;
    }
    if (!dialogues.Human) {
        // A dialogue without a speaker has no name to show and no default
        // action to return to; refused like one without a camera.
        log().error("DialogueManager: the dialogue has no speaker (Human is not set)", &gameObject());
        return;
    }
    if (!initialised_) Init();
    // A dialogue started over an open one takes its place: the replaced
    // dialogue's camera goes off, or it would stay live at priority 20 after
    // the new one closes.
    if (open_)
        if (engine::VirtualCamera* replaced = Focus.get(); replaced && replaced != dialogues.Focus.get()) {
            // A camera that both dialogues share does not get here and stays on.
            replaced->gameObject().setActive(false);
            replaced->priority = 0;
        }
    BlendModeStart = dialogues.BlendModeStart;
    BlendModeEnd = dialogues.BlendModeEnd;
    m_Character = dialogues.Human;
    currentDialogue = &dialogues;
    holder_ = engine::Ref<engine::Component>(const_cast<engine::Component*>(holder));
    // Kept apart from holder_, because an empty reference alone cannot tell a destroyed holder
    // from one never given. Without a holder the record counts as alive, so the caller must keep
    // it in place.
    holderGiven_ = holder != nullptr;
    // Focus and filedOfView have to be set before Dialoging(true), which applies them to the
    // camera.
    Focus = dialogues.Focus;
    filedOfView = dialogues.FiledOfview;
    defaultState = dialogues.AtEndDefaultState;
    Dialoging(true);
    if (engine::Text* name = nameText.get()) name->setText(m_Character->CharacterName);
    AllDialogues.clear();
    for (const Dialogue& d : dialogues.dialogue)
        AllDialogues.push_back(&d);
    BlendModeStart.applyTo(CameraManager::sceneBrain(world()));
    DisplayNextSentence();
}

void DialogueManager::DisplayNextSentence() {
    // With the holder gone the queued pointers are dead; emptying the queue sends this call down
    // the closing path, so the box still shuts.
    if (!recordAlive()) AllDialogues.clear();
    // With two sentences, StartDialogue shows the first, the next call the second and the call
    // after that closes. A dialogue without sentences closes within StartDialogue.
    if (AllDialogues.empty()) {
        if (defaultState)
            if (HumanoidBehavior* speaker = m_Character.get()) speaker->SetDefaultState();
        EndDialogue();
        return;
    }
    // Ends the typing of the sentence before, finished or not; two typing routines at once would
    // mix their code units in typed_.
    stopAllRoutines();
    // This refers to the sentence in the record, not to the queue's slot, so it stays valid after
    // pop_front.
    const Dialogue& next = *AllDialogues.front();
    AllDialogues.pop_front();
    startRoutine(TypeSentence(engine::toUtf16(next.sentences)));
    if (ActionTrigger* action = next.Actions.get()) action->SetAction();
    next.TriggerEvents.invoke();
}

void DialogueManager::EndDialogue() {
    BlendModeEnd.applyTo(CameraManager::sceneBrain(world()));
    Dialoging(false);
    // Fired last, so a listener that starts another dialogue finds this one closed and its box is
    // not shut again by this call.
    if (currentDialogue && recordAlive()) currentDialogue->DialogueEndEvent.invoke();
}

void DialogueManager::Dialoging(bool IsDialoging) {
    open_ = IsDialoging;
    if (engine::VirtualCamera* camera = Focus.get()) {
        camera->fieldOfView = filedOfView;
        camera->gameObject().setActive(IsDialoging);
        camera->priority = IsDialoging ? 20 : 0;
    }
    UIManager* ui = UI.get();
    // Covers a reference that Init left empty or whose object has gone since; the result is used
    // for this call only.
    if (!ui) ui = UIManager::Instance();
    if (ui) ui->StoryFocus(IsDialoging);
    if (engine::Animator* box = DialogueBoxAnimator.get()) box->SetBool("IsOpen", IsDialoging);
    if (engine::GameObject* box = DialogueBox.get()) box->setActive(IsDialoging);
}

// The sentence is taken by value because the routine runs on over later frames, after the caller's
// temporary string is gone. At one unit a frame, 60 units take one second at 60 frames a second.
engine::Routine DialogueManager::TypeSentence(std::u16string sentence) {
    typed_.clear();
    if (engine::Text* text = dialogueText.get()) text->setText({});
    for (char16_t unit : sentence) {
        typed_.push_back(unit);
        // The label gets whole characters only: the first half of a pair
        // waits in typed_ until its second half comes on the next frame.
        if (engine::Text* text = dialogueText.get()) text->setText(engine::toUtf8(typed_));
        co_await engine::NextFrame();
    }
}

} // namespace game
