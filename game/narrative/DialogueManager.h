#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/core/Manager.h"
#include "game/narrative/BlendDefinition.h"
#include "game/narrative/Dialogues.h"

#include <deque>
#include <string>

namespace engine {
class Animator;
class GameObject;
class Text;
class TypeRegistry;
class VirtualCamera;
} // namespace engine

namespace game {

class HumanoidBehavior;
class UIManager;

// The scene's dialogue box: opens a dialogue with its camera live and the HUD
// in focus mode, types each sentence one UTF-16 code unit a frame, moves on
// when the continue control is tapped and closes after the last sentence,
// firing the dialogue's end event list.
class DialogueManager : public Manager<DialogueManager> {
public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> dialogueText;
    engine::Ref<engine::Animator> DialogueBoxAnimator;
    // The box's panel, shown while a dialogue is open and hidden when it closes
    // (what the box's open and close animation ends in); optional.
    engine::Ref<engine::GameObject> DialogueBox;

    // Run-time state.
    std::deque<const Dialogue*> AllDialogues;
    engine::Ref<UIManager> UI;
    const Dialogues* currentDialogue = nullptr;
    engine::Ref<HumanoidBehavior> m_Character;
    engine::Ref<engine::VirtualCamera> Focus;
    float filedOfView = 22;
    bool defaultState = true;
    BlendDefinition BlendModeStart;
    BlendDefinition BlendModeEnd;

    static void registerType(engine::TypeRegistry& r);

    void Init();
    // The record stays where it is, so its event lists keep their run-time
    // listeners. `holder`, when given, is the component that owns the record:
    // once it is destroyed the open dialogue has nothing left to say and its
    // lists are not touched.
    void StartDialogue(const Dialogues& dialogues, const engine::Component* holder = nullptr);
    void DisplayNextSentence();
    void EndDialogue();
    void Dialoging(bool IsDialoging);

    // What the typing routine has typed of the current sentence, as code
    // units; it may end in the first half of a surrogate pair for a frame.
    const std::u16string& typedText() const { return typed_; }
    bool isOpen() const { return open_; }

private:
    engine::Routine TypeSentence(std::u16string sentence);

    bool recordAlive() const { return !holderGiven_ || holder_.get(); }

    engine::Ref<engine::Component> holder_;
    bool holderGiven_ = false;
    std::u16string typed_;
    bool open_ = false;
    bool initialised_ = false;
};

} // namespace game
