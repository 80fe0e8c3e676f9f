/*
 * Runs a quiz panel through its whole course: showing a question, judging typed text, waiting
 * about a second on the verdict, then moving on or resetting. SetUp wires one component to plain
 * text, input and button objects and fills its question list while the panel is inactive;
 * activating the panel puts up the first question. The tests submit or skip, step the world past
 * the delay and read what the widgets now show. Switching the panel off and on again is how they
 * return to question one.
 */
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/activities/ActivityTypes.h"
#include "game/activities/TestTemplate1.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace game;

namespace {

// A quiz panel of three questions out of four entries; the first two have pictures.
struct Quiz : ::testing::Test {
    // Declared before world, which is bound to it: members are initialised in the order of
    // declaration.
    Engine engine;
    World& world = engine.world();
    GameObject* panel = nullptr;
    TestTemplate1* quiz = nullptr;
    Text *number = nullptr, *question = nullptr, *verdict = nullptr, *hint = nullptr;
    InputField* input = nullptr;
    Button *submit = nullptr, *skip = nullptr;
    GameObject *picture1 = nullptr, *picture2 = nullptr;
    int ended = 0;

    template <class T> T* make(const char* name) { return world.createObject(name)->addComponent<T>(); }

    void SetUp() override {
        engine.log().setEcho(false);
        registerActivityTypes(engine.types());
        number = make<Text>("Number");
        question = make<Text>("Question");
        verdict = make<Text>("Verdict");
        hint = make<Text>("Hint");
        input = make<InputField>("Input");
        submit = make<Button>("Submit");
        skip = make<Button>("Skip");
        picture1 = world.createObject("Picture1");
        picture2 = world.createObject("Picture2");
        picture1->setActive(false);
        picture2->setActive(false);

        panel = world.createObject("Quiz");
        // The panel stays off until everything is wired, because activating it shows the first
        // question at once and needs the texts, the pictures and the list in place.
        panel->setActive(false);
        quiz = panel->addComponent<TestTemplate1>();
        quiz->questionNumberText = Ref<Text>(number);
        quiz->questionText = Ref<Text>(question);
        quiz->confirmationText = Ref<Text>(verdict);
        quiz->hintText = Ref<Text>(hint);
        quiz->inputField = Ref<InputField>(input);
        quiz->submitButton = Ref<Button>(submit);
        quiz->skipBtn = Ref<Button>(skip);
        quiz->totalQuestions = 3;
        // A new component already holds ten entries. Without the clear, the rows below would start
        // at index 10 and the quiz would open on the wrong question.
        quiz->templateQuestions1.clear();
        struct Row {
            const char *q, *a, *h;
            GameObject* image;
            bool show;
        };
        for (Row r : {Row{"Capital of France?", "Paris", "City of light", picture1, true},
                      Row{"Two plus two?", "four", "Count on your fingers", picture2, true},
                      Row{"Colour of the sky?", "blue", "Look up", nullptr, false},
                      Row{"Never asked", "x", "", nullptr, false}}) {
            auto* q = world.createObject(r.q, panel)->addComponent<TemplateQuestions1>();
            q->question = r.q;
            q->answer = r.a;
            q->hint = r.h;
            // The last two rows pass a null image together with showImage false, so a question
            // without a picture is covered too.
            q->image = Ref<GameObject>(r.image);
            q->showImage = r.show;
            quiz->templateQuestions1.push_back(Ref<TemplateQuestions1>(q));
        }
        // Counts how often the end event fires, so a test can tell a repeated end from a single
        // one.
        quiz->OnQuestionareEnd.addListener([this] { ++ended; });
        panel->setActive(true);
    }
    void seconds(float s) {
        // Adding 0.5 before the cut rounds to the nearest whole frame: 1.05 seconds gives 63
        // steps, and 0.2 gives 12 even if the product falls just below it.
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i)
            world.step(1.0f / 60);
    }
    void answer(const char* typed) {
        input->setText(typed);
        // Calls the component directly instead of going through the button, so the verdict and the
        // button states can be checked straight after it returns.
        quiz->Submit();
    }
    bool buttonsOn() const { return submit->interactable && skip->interactable; }
};

TEST_F(Quiz, EnableShowsTheFirstQuestionAndItsPicture) {
    EXPECT_EQ("1/3", number->text);
    EXPECT_EQ("Capital of France?", question->text);
    EXPECT_TRUE(picture1->activeSelf());
    EXPECT_FALSE(picture2->activeSelf());
    EXPECT_EQ(10u, TestTemplate1().templateQuestions1.size());
}

TEST_F(Quiz, AnswerMatchesIgnoringCaseButNotSpaces) {
    struct Case {
        const char* answer;
        const char* typed;
        bool right;
    } cases[] = {
        {"Paris", "Paris", true},
        {"Paris", "pARIS", true},
        {"Paris", "PARIS", true},
        {"Paris", "Paris ", false},
        {"Paris", " Paris", false},
        {"Paris", "Pari", false},
        {"Paris", "", false},
        {"caf\u00E9", "CAF\u00C9", true},   // accented Latin
        {"\u00C5land", "\u00E5LAND", true}, // Å å
        {"\u03A3\u039F\u03A6\u0399\u0391\u03A3", "\u03C3\u03BF\u03C6\u03B9\u03B1\u03C2",
         true}, // Greek, final sigma against capital
        {"\u043C\u043E\u0441\u043A\u0432\u0430", "\u041C\u041E\u0421\u041A\u0412\u0410", true}, // Cyrillic
        {"\u00DF", "SS", false},            // one unit against two: no expansion
        {"\u00DF", "\u1E9E", true},         // small and capital sharp s
        {"cafe", "caf\u00E9", false},       // an accent is not a case
        {"\u00E9", "e\u0301", false},       // nor is a different spelling of it
        {"\U0001F600", "\U0001F600", true}, // units outside the basic plane compare as they are
    };
    for (const Case& c : cases) {
        // The quiz still stands on question one, so changing entry 0 changes the answer that the
        // next comparison uses. Nothing is submitted, so no verdict or delay gets in between the
        // cases.
        quiz->templateQuestions1[0]->answer = c.answer;
        input->setText(c.typed);
        EXPECT_EQ(c.right, quiz->CompareString())
            << "answer \"" << c.answer << "\" typed \"" << c.typed << "\"";
    }
}

// An empty answer is not a special case that refuses input: two empty strings count as equal,
// whereas empty input against "Paris" above does not match.
TEST_F(Quiz, EmptyAnswerMatchesEmptyInput) {
    quiz->templateQuestions1[0]->answer = "";
    input->setText("");
    EXPECT_TRUE(quiz->CompareString());
}

TEST_F(Quiz, WrongAnswerResetsTheSameQuestionOneSecondLater) {
    answer("London");
    EXPECT_EQ("Wrong", verdict->text);
    EXPECT_FALSE(submit->interactable);
    EXPECT_FALSE(skip->interactable);
    // 54 frames fall short of the one-second delay, so the verdict and the typed text must still
    // stand. The 12 frames below bring the total to 66, or 1.1 seconds, which is past it.
    seconds(0.9f);
    EXPECT_EQ("Wrong", verdict->text);
    EXPECT_EQ("London", input->text());
    seconds(0.2f);
    EXPECT_EQ("", verdict->text);
    EXPECT_EQ("", input->text());
    EXPECT_TRUE(buttonsOn());
    EXPECT_EQ("1/3", number->text);
    EXPECT_EQ("Capital of France?", question->text);
    EXPECT_TRUE(picture1->activeSelf()); // no previous question to hide
    EXPECT_EQ(0, ended);
}

TEST_F(Quiz, RightAnswerOrSkipMovesOnAndSwapsPictures) {
    for (bool bySkip : {false, true}) {
        // Off and on restarts the quiz, so the skip pass also begins at question one although the
        // pass before it ended on question two.
        panel->setActive(false);
        panel->setActive(true);
        if (bySkip)
            quiz->Skip();
        else
            answer("PARIS");
        EXPECT_FALSE(buttonsOn());
        // A skip shows no verdict, yet it locks the buttons and waits just as a right answer does.
        EXPECT_EQ(bySkip ? "" : "Correct", verdict->text);
        // 63 frames, just over the delay. The question and the pictures change only when it runs
        // out.
        seconds(1.05f);
        EXPECT_EQ("2/3", number->text);
        EXPECT_EQ("Two plus two?", question->text);
        EXPECT_FALSE(picture1->activeSelf());
        EXPECT_TRUE(picture2->activeSelf());
        EXPECT_TRUE(buttonsOn());
    }
}

TEST_F(Quiz, LastQuestionFiresTheEndOnEveryRightAnswerOrSkipButNotOnAWrongOne) {
    answer("paris");
    seconds(1.05f);
    answer("four");
    seconds(1.05f);
    ASSERT_EQ("3/3", number->text);
    // The third question has no picture, but moving to it must still hide the one from the second.
    EXPECT_FALSE(picture2->activeSelf());

    // The last question has nowhere to go, so it resets and can be answered again. The count rises
    // on "blue", the skip and "BLUE", giving 1, 2 and 3; "red" and "blue " with its trailing space
    // are wrong and leave it as it was.
    struct Step {
        const char* typed; // null: skip
        int endedAfter;
    } steps[] = {{"blue", 1}, {"red", 1}, {nullptr, 2}, {"BLUE", 3}, {"blue ", 3}};
    for (const Step& s : steps) {
        if (s.typed)
            answer(s.typed);
        else
            quiz->Skip();
        seconds(1.05f);
        EXPECT_EQ(s.endedAfter, ended) << (s.typed ? s.typed : "skip");
        EXPECT_EQ("3/3", number->text);
        EXPECT_EQ("Colour of the sky?", question->text);
        EXPECT_EQ("", input->text());
        EXPECT_TRUE(buttonsOn());
    }
    // The index counts from 0, so 2 is the third question: totalQuestions sets the end, not the
    // length of the list.
    EXPECT_EQ(2, quiz->currentIndex()); // the fourth entry is never asked
}

TEST_F(Quiz, HintStaysUntilAskedAgainAndReenablingRestarts) {
    quiz->DisplayHint();
    EXPECT_EQ("City of light", hint->text);
    answer("paris");
    seconds(1.05f);
    // Moving to the next question leaves the old hint on screen; only another request replaces it
    // with the current one.
    EXPECT_EQ("City of light", hint->text);
    quiz->DisplayHint();
    EXPECT_EQ("Count on your fingers", hint->text);

    panel->setActive(false);
    panel->setActive(true);
    EXPECT_EQ("1/3", number->text);
    EXPECT_EQ("Capital of France?", question->text);
    EXPECT_EQ(0, quiz->currentIndex());
}

TEST_F(Quiz, LeavingThePanelMidVerdictDoesNotLeaveItStuck) {
    for (const char* typed : {"paris", "wrong"}) {
        answer(typed);
        panel->setActive(false);
        // Two seconds is longer than the delay, so an advance or reset still pending from before
        // the panel closed would have come due by now.
        seconds(2);
        panel->setActive(true);
        // After "paris" the quiz must not have moved to 2/3 behind the closed panel: reopening
        // starts at question one with unlocked buttons, whichever verdict was showing.
        EXPECT_EQ("1/3", number->text);
        EXPECT_EQ("", verdict->text);
        EXPECT_EQ("", input->text());
        EXPECT_TRUE(buttonsOn()) << typed;
    }
    EXPECT_EQ(0, ended);
}

TEST_F(Quiz, CompleteWritesItsLogLine) {
    std::vector<std::string> lines;
    // Added after SetUp has run, so the sink sees only what the call below logs and the count of
    // one line is exact.
    engine.log().addSink([&](const LogLine& l) { lines.push_back(l.text); });
    quiz->QuestionareComplete();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("Questionare Is Complete!", lines[0]);
}

} // namespace
