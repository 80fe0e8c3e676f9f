/*
 * Plays dialogues through a small scene and checks what the player would see: box, camera focus,
 * input lock, speaker name and text typed one UTF-16 unit per frame. The fixture wires a manager,
 * a speaker and a camera, and listeners on the speaker's actions and on the dialogue's end append
 * to one shared list. Most tests build a dialogue with talk, start it, step frames and advance by
 * hand, then compare that list as an exact sequence, so the order of callbacks is part of what is
 * tested. A separate table covers the UTF-8 and UTF-16 conversion, and the last tests start
 * dialogues from a trigger object.
 */
#include "../core/GameSceneFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/CameraBrain.h"
#include "engine/scene3d/VirtualCamera.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf16.h"
#include "game/characters/ActionTrigger.h"
#include "game/characters/HumanoidBehavior.h"
#include "game/narrative/DialogueManager.h"
#include "game/narrative/DialogueTrigger.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

// A gameplay scene with the dialogue box, a speaker with a default action and
// a second action, and one dialogue camera.
struct DialogueTest : gametest::GameSceneFixture {
    DialogueManager* manager = nullptr;
    Text* nameText = nullptr;
    Text* bodyText = nullptr;
    GameObject* box = nullptr;
    HumanoidBehavior* mother = nullptr;
    ActionTrigger* idle = nullptr;
    ActionTrigger* wave = nullptr;
    VirtualCamera* camera = nullptr;
    CameraBrain* brain = nullptr;
    // Names pushed by the listeners in the order they fire. Comparing the whole vector also
    // catches a callback that fires twice or one that should have stayed quiet.
    std::vector<std::string> events;

    void SetUp() override {
        build();
        GameObject* ui = world.createObject("DialogueBox");
        manager = ui->addComponent<DialogueManager>();
        nameText = world.createObject("Name", ui)->addComponent<Text>();
        bodyText = world.createObject("Body", ui)->addComponent<Text>();
        box = world.createObject("Panel", ui);
        manager->nameText = nameText;
        manager->dialogueText = bodyText;
        manager->DialogueBox = box;

        GameObject* speaker = world.createObject("Mother");
        mother = speaker->addComponent<HumanoidBehavior>();
        mother->CharacterName = "Mom";
        idle = world.createObject("Idle", speaker)->addComponent<ActionTrigger>();
        idle->ActionToPerform = "Idle";
        idle->Behavior = mother;
        idle->OnActionStart.addListener([this] { events.push_back("idle start"); });
        idle->OnActionEnd.addListener([this] { events.push_back("idle end"); });
        wave = world.createObject("Wave", speaker)->addComponent<ActionTrigger>();
        wave->ActionToPerform = "Wave";
        wave->Behavior = mother;
        wave->OnActionStart.addListener([this] { events.push_back("wave start"); });
        wave->OnActionEnd.addListener([this] { events.push_back("wave end"); });
        // Making idle the default is what puts "idle end", "idle start" at the close of a
        // dialogue: the action already running is ended and started afresh.
        mother->DefaultAction = idle;

        camera = world.createObject("DialogueCam")->addComponent<VirtualCamera>();
        // The scene's output camera (the fixture's, when it has one).
        brain = world.findFirst<CameraBrain>();
        if (!brain) brain = world.createObject("MainCamera")->addComponent<CameraBrain>();
        // A hard cut with no blend time differs from the ease of 2 seconds expected once a
        // dialogue opens, so the first test can tell that StartDialogue changed both values.
        brain->blendStyle = CameraBlendStyle::Cut;
        brain->blendTime = 0;
        // One frame lets the new objects come up. Events and log are emptied after it, so a test
        // sees just what its own calls caused.
        frames(1);
        events.clear();
        log.clear();
    }

    // Builds a dialogue for the shared speaker and camera, one sentence per string, with no action
    // and no sentence events; tests add those to single entries afterwards. An empty list gives a
    // dialogue without sentences.
    Dialogues talk(std::vector<std::string> lines, const char* endName = "end") {
        Dialogues d;
        d.Human = mother;
        d.Focus = camera;
        for (auto& l : lines)
            d.dialogue.push_back({l, {}, {}});
        // The listener keeps its own string rather than the pointer it was given, so the name
        // stays valid for as long as the listener does.
        std::string name = endName;
        d.DialogueEndEvent.addListener([this, name] { events.push_back(name); });
        return d;
    }
    std::string typed() const { return toUtf8(manager->typedText()); }
};

TEST_F(DialogueTest, OpensWithCameraFocusAndBoxThenTypesOneUnitPerFrame) {
    Dialogues d = talk({"Hello", "Bye"});
    manager->StartDialogue(d);
    EXPECT_TRUE(camera->gameObject().activeSelf());
    EXPECT_EQ(20, camera->priority);
    EXPECT_FLOAT_EQ(22, camera->fieldOfView);
    EXPECT_TRUE(hud->isFocus);
    EXPECT_FALSE(input->CanControl);
    EXPECT_TRUE(box->activeSelf());
    EXPECT_EQ(CameraBlendStyle::EaseInOut, brain->blendStyle);
    EXPECT_FLOAT_EQ(2, brain->blendTime);
    EXPECT_EQ("Mom", nameText->text);
    // The first unit is typed inside StartDialogue itself, before a frame has run. After n frames
    // the label therefore holds n + 1 units: "H" at once, "He" after one frame.
    EXPECT_EQ("H", bodyText->text);
    frames(1);
    EXPECT_EQ("He", bodyText->text);
    // Three units are left, so ten frames also show that typing stops at the end of the sentence.
    frames(10);
    EXPECT_EQ("Hello", bodyText->text);

    manager->DisplayNextSentence();
    EXPECT_EQ("B", bodyText->text);
    EXPECT_EQ("Mom", nameText->text) << "the speaker's name on every sentence";
    frames(5);
    // Both sentences have been shown, so this call closes the dialogue and has to undo what
    // opening did: camera, priority, focus, input and box.
    manager->DisplayNextSentence();
    EXPECT_FALSE(camera->gameObject().activeSelf());
    EXPECT_EQ(0, camera->priority);
    EXPECT_FALSE(hud->isFocus);
    EXPECT_TRUE(input->CanControl);
    EXPECT_FALSE(box->activeSelf());
    // The speaker's return to its default comes before the end event, so end listeners run with
    // the idle action already restarted.
    EXPECT_EQ((std::vector<std::string>{"idle end", "idle start", "end"}), events)
        << "the speaker goes back to its default";
}

TEST_F(DialogueTest, ContinueWhileTypingStartsTheNextSentenceAndDropsTheRest) {
    Dialogues d = talk({"A long first sentence", "Next"});
    manager->StartDialogue(d);
    frames(3);
    // One unit at the start plus three frames makes four, the space included.
    EXPECT_EQ("A lo", bodyText->text);
    manager->DisplayNextSentence();
    EXPECT_EQ("N", bodyText->text);
    // The first sentence has 21 units. Had its typing survived the interruption, 30 frames would
    // have been enough for it to overwrite the label.
    frames(30);
    EXPECT_EQ("Next", bodyText->text) << "the interrupted sentence never comes back";
}

// Closing does not stop the typing routine. Three of the 17 units are out when the dialogue
// closes, and the other 14 still arrive in the frames that follow.
TEST_F(DialogueTest, ContinueOnTheLastSentenceClosesWhileItGoesOnTyping) {
    Dialogues d = talk({"Only one sentence"});
    manager->StartDialogue(d);
    frames(2);
    manager->DisplayNextSentence();
    EXPECT_FALSE(manager->isOpen());
    EXPECT_EQ((std::vector<std::string>{"idle end", "idle start", "end"}), events);
    frames(30);
    EXPECT_EQ("Only one sentence", bodyText->text) << "typing fills the closing box";
    // Reaching the end of the text after the close must not raise the end event a second time.
    EXPECT_EQ(1, std::count(events.begin(), events.end(), "end"));
}

// With no sentence to show, the opening call runs straight into the close, and the speaker's reset
// and the end event are the same as after a normal ending.
TEST_F(DialogueTest, EmptyDialogueOpensAndClosesInOneCall) {
    Dialogues d = talk({});
    manager->StartDialogue(d);
    EXPECT_FALSE(manager->isOpen());
    EXPECT_FALSE(hud->isFocus);
    EXPECT_FALSE(camera->gameObject().activeSelf());
    EXPECT_EQ((std::vector<std::string>{"idle end", "idle start", "end"}), events);
}

TEST_F(DialogueTest, AStartedDialogueReplacesTheOpenOne) {
    VirtualCamera* second = world.createObject("SecondCam")->addComponent<VirtualCamera>();
    Dialogues d = talk({"First one", "never shown"}, "first end");
    manager->StartDialogue(d);
    Dialogues other = talk({"Second"}, "second end");
    // talk points Focus at the shared camera, so it is changed here to tell the two dialogues'
    // cameras apart.
    other.Focus = second;
    manager->StartDialogue(other);
    EXPECT_EQ("S", bodyText->text);
    EXPECT_FALSE(camera->gameObject().activeSelf()) << "the replaced dialogue gives its camera back";
    EXPECT_EQ(0, camera->priority);
    EXPECT_TRUE(second->gameObject().activeSelf());
    EXPECT_EQ(20, second->priority);
    EXPECT_TRUE(hud->isFocus);
    manager->DisplayNextSentence();
    // "first end" is absent: being replaced is not an ending. The speaker's reset also appears
    // just once, from the close of the second dialogue.
    EXPECT_EQ((std::vector<std::string>{"idle end", "idle start", "second end"}), events);
    EXPECT_FALSE(camera->gameObject().activeSelf());
    EXPECT_FALSE(second->gameObject().activeSelf());
    EXPECT_FALSE(hud->isFocus);
}

// Replacing a dialogue gives the old camera back, and here old and new are the same one. If it
// were released after being claimed again, it would end up inactive with priority 0.
TEST_F(DialogueTest, RestartingTheOpenDialogueKeepsItsCameraLive) {
    Dialogues d = talk({"Once", "again"});
    manager->StartDialogue(d);
    manager->StartDialogue(d);
    EXPECT_TRUE(camera->gameObject().activeSelf());
    EXPECT_EQ(20, camera->priority);
    EXPECT_EQ("O", bodyText->text);
}

TEST_F(DialogueTest, WithoutDefaultStateTheSpeakerKeepsItsAction) {
    Dialogues d = talk({"Look!"});
    d.AtEndDefaultState = false;
    d.dialogue[0].Actions = wave;
    manager->StartDialogue(d);
    // The action of the first sentence starts within StartDialogue, and the idle action is ended
    // before it.
    EXPECT_EQ((std::vector<std::string>{"idle end", "wave start"}), events);
    manager->DisplayNextSentence();
    // With AtEndDefaultState off the close adds just the end event; wave is neither ended nor
    // replaced by idle.
    EXPECT_EQ((std::vector<std::string>{"idle end", "wave start", "end"}), events);
    EXPECT_EQ("Wave", mother->ActionPerforming);
    EXPECT_EQ(wave, mother->CurrentTrigger.get());
}

TEST_F(DialogueTest, SentenceActionAndEventsFireWithItsStart) {
    Dialogues d = talk({"one", "two"});
    d.dialogue[1].Actions = wave;
    d.dialogue[1].TriggerEvents.addListener([this] { events.push_back("line two"); });
    manager->StartDialogue(d);
    // The first sentence has no action of its own, so the speaker's idle action runs on
    // undisturbed.
    EXPECT_TRUE(events.empty());
    manager->DisplayNextSentence();
    // The order within a sentence is fixed: the old action ends, the new one starts, then the
    // sentence's own events fire.
    EXPECT_EQ((std::vector<std::string>{"idle end", "wave start", "line two"}), events);
}

TEST_F(DialogueTest, RefusedWithoutACameraOrASpeaker) {
    Dialogues noCamera = talk({"x"});
    noCamera.Focus = {};
    manager->StartDialogue(noCamera);
    EXPECT_TRUE(log.contains("There is No Focus For Dialogue"));
    Dialogues noSpeaker = talk({"x"});
    noSpeaker.Human = {};
    manager->StartDialogue(noSpeaker);
    // These checks cover both refusals, since a dialogue opened by either call would have left its
    // mark on the box, the focus, the text or the events.
    EXPECT_FALSE(manager->isOpen());
    EXPECT_FALSE(hud->isFocus);
    EXPECT_EQ("", bodyText->text);
    EXPECT_TRUE(events.empty());
}

// A character outside the basic plane is two code units: the first frame
// holds only its high half, which the label never shows as a broken glyph.
TEST_F(DialogueTest, CharacterOutsideTheBasicPlaneTypesInTwoFrames) {
    const std::string smile = "\xF0\x9F\x98\x80"; // U+1F600
    Dialogues d = talk({"a" + smile + "b"});
    manager->StartDialogue(d);
    EXPECT_EQ("a", bodyText->text);
    frames(1);
    // The pair for U+1F600 is 0xD83D, 0xDE00. After one frame the typed text holds "a" and the
    // high half, while the label still reads "a"; the low half arrives with the next frame.
    ASSERT_EQ(2u, manager->typedText().size());
    EXPECT_EQ(0xD83D, manager->typedText().back()) << "a lone high surrogate for one frame";
    EXPECT_EQ("a", bodyText->text);
    frames(1);
    EXPECT_EQ("a" + smile, bodyText->text);
    frames(1);
    EXPECT_EQ("a" + smile + "b", bodyText->text);
}

// Each row goes from UTF-8 to UTF-16 and back. Broken input gives one U+FFFD per bad byte, and
// that comes back as the three bytes EF BF BD, so a damaged string does not return to what it was.
TEST(Utf16, ConvertsBothWaysAndReplacesBrokenBytes) {
    struct Case {
        std::string in;
        std::u16string units;
        std::string back;
    };
    // The strings with a "b" after an escape are split in two because b is a hex digit and would
    // otherwise be read as part of the escape.
    const Case cases[] = {
        {"abc", u"abc", "abc"},
        {"\xC3\xA9", u"\u00E9", "\xC3\xA9"},
        {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         u"a\uFFFDb",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC0\xAF", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // overlong
        {"\xE2\x82", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.units, toUtf16(c.in)) << c.back;
        EXPECT_EQ(c.back, toUtf8(toUtf16(c.in)));
    }
    EXPECT_EQ("x", toUtf8(u"x\xD83D")) << "a trailing lone high surrogate encodes as nothing";
    // A low half without its partner is dropped as well, here at the start of the text, and the x
    // after it is kept.
    EXPECT_EQ("x", toUtf8(std::u16string(u"\xDE00x")));
}

TEST_F(DialogueTest, TriggerBuildsItsSentencesAndSwitchesItsCameraOff) {
    GameObject* holder = world.createObject("Talk");
    // The holder stays inactive while its fields are filled in, so the trigger finds its speaker,
    // camera, sentences and actions in place when it comes alive.
    holder->setActive(false);
    auto* trigger = holder->addComponent<DialogueTrigger>();
    trigger->dialogues.Human = mother;
    trigger->dialogues.Focus = camera;
    trigger->sentences = {"one", "two"};
    // Actions pair with sentences by position. The empty first entry leaves "one" without an
    // action, and wave belongs to "two".
    trigger->Actions = {Ref<ActionTrigger>(), Ref<ActionTrigger>(wave)};
    holder->setActive(true);
    frames(1);
    EXPECT_FALSE(camera->gameObject().activeSelf());
    ASSERT_EQ(2u, trigger->dialogues.dialogue.size());
    trigger->TriggerDialogue();
    EXPECT_EQ("o", bodyText->text);
    manager->DisplayNextSentence();
    EXPECT_EQ((std::vector<std::string>{"idle end", "wave start"}), events);
}

TEST_F(DialogueTest, ATriggerDestroyedMidDialogueLeavesNothingToSay) {
    GameObject* holder = world.createObject("Talk");
    holder->setActive(false);
    auto* trigger = holder->addComponent<DialogueTrigger>();
    trigger->dialogues.Human = mother;
    trigger->dialogues.Focus = camera;
    trigger->sentences = {"one", "two"};
    trigger->dialogues.DialogueEndEvent.addListener([this] { events.push_back("end"); });
    holder->setActive(true);
    frames(1);
    trigger->TriggerDialogue();
    world.destroy(holder);
    // The frame after destroy lets the removal take effect before the dialogue is advanced.
    frames(1);
    // "two" was still to come, yet this call closes the box: the remaining sentences belonged to
    // the trigger and are gone with it.
    manager->DisplayNextSentence();
    EXPECT_FALSE(manager->isOpen()) << "the next tap closes the box";
    EXPECT_FALSE(hud->isFocus);
    // Just the first letter is compared, which leaves open how far the typing got once its trigger
    // was gone.
    EXPECT_EQ("o", bodyText->text.substr(0, 1));
    EXPECT_EQ(0, std::count(events.begin(), events.end(), "end")) << "its end list went with it";
}

} // namespace
