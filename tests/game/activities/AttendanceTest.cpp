#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/scene3d/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/activities/attendanceAi.h"
#include "game/activities/checkAttendance.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using game::attendanceAi;
using game::checkAttendance;

namespace {

// The samples are silent; the path set by hand is what the played log reports and what the tests
// compare.
std::shared_ptr<AudioClip> clip(const std::string& path) {
    auto c = AudioClip::fromSamples(std::vector<int16_t>(2000, 0), 1, 1000);
    c->setPath(path);
    return c;
}

// A class whose presence is given by a string ('P' present, 'A' absent), its
// register, and counters on the register's two event lists.
struct AttendanceTest : ::testing::Test {
    Engine engine;
    // This reference and the next point into the engine, so the engine has to be declared before
    // them.
    World& world = engine.world();
    Audio& audio = engine.get<Audio>();
    std::shared_ptr<Sprite> tick = std::make_shared<Sprite>(nullptr);
    std::shared_ptr<Sprite> cross = std::make_shared<Sprite>(nullptr);
    std::shared_ptr<Sprite> blank = std::make_shared<Sprite>(nullptr);
    std::vector<attendanceAi*> pupils;
    std::vector<Image*> slots;
    checkAttendance* reg = nullptr;
    int completed = 0, failed = 0;

    AttendanceTest() { engine.log().setEcho(false); }

    // Adds to pupils and slots without emptying them, so a test that builds a second class clears
    // both first. In the register's lists and in these two, one index means one student.
    void makeClass(const std::string& presence) {
        GameObject* registerObject = world.createObject("Register");
        registerObject->addComponent<AudioSource>();
        reg = registerObject->addComponent<checkAttendance>();
        reg->tick = tick;
        reg->cross = cross;
        for (size_t i = 0; i < presence.size(); ++i) {
            GameObject* s = world.createObject("Student" + std::to_string(i));
            s->addComponent<AudioSource>()->clip = clip("audio/answer" + std::to_string(i) + ".ogg");
            auto* ai = s->addComponent<attendanceAi>();
            ai->isPresent = presence[i] == 'P';
            Image* slot = world.createObject("Slot" + std::to_string(i))->addComponent<Image>();
            slot->sprite = blank;
            ai->attendanceImage = slot;
            pupils.push_back(ai);
            slots.push_back(slot);
            reg->students.emplace_back(s);
            reg->names.push_back(clip("audio/name" + std::to_string(i) + ".ogg"));
        }
        reg->onComplete.addListener([this] { ++completed; });
        reg->onFail.addListener([this] { ++failed; });
        world.step(0.02f); // everything starts
    }
    void press(int value) {
        reg->changeButtonValue(value);
        reg->markAttendance();
    }
    std::vector<std::string> playedClips() const {
        std::vector<std::string> out;
        for (const auto& r : audio.played())
            out.push_back(r.clip);
        return out;
    }
    void advance(float seconds) {
        // The small margin keeps rounding in the summed time from adding a step: 0.1 takes two
        // steps of 0.05.
        for (float t = 0; t + 1e-6f < seconds; t += 0.05f)
            world.step(0.05f);
    }
};

TEST_F(AttendanceTest, RightMarksJudgeAllButTheLastThenThePressAfterCompletes) {
    struct Case {
        std::string presence;
    } cases[] = {{"PAP"}, {"AAPA"}, {"PP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presence);
        pupils.clear();
        slots.clear();
        completed = failed = 0;
        makeClass(c.presence);
        const int n = static_cast<int>(c.presence.size());
        // The count leaves out the last student: PAP starts at 2, two presses are judged, and the
        // third completes.
        EXPECT_EQ(reg->studentsLeft(), n - 1);
        for (int i = 0; i < n - 1; ++i) {
            press(c.presence[static_cast<size_t>(i)] == 'P' ? 1 : 0);
            EXPECT_EQ(reg->calledStudent(), i + 1);
            EXPECT_EQ(slots[static_cast<size_t>(i)]->sprite,
                      c.presence[static_cast<size_t>(i)] == 'P' ? tick : cross);
            EXPECT_EQ(completed, 0);
        }
        EXPECT_EQ(reg->studentsLeft(), 0);
        // The last student was called and answers, but is never judged: either
        // button completes the register and leaves its slot blank.
        press(c.presence.back() == 'P' ? 0 : 1);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(slots.back()->sprite, blank);
        // Completion is not latched: a further press fires it again, and the called student stays
        // the last one.
        press(1);
        EXPECT_EQ(completed, 2);
        EXPECT_EQ(reg->calledStudent(), n - 1);
        // The finished class is removed so that the next case does not share the world with it.
        for (auto* s : pupils)
            world.destroy(&s->gameObject());
        world.destroy(&reg->gameObject());
        world.step(0.02f);
    }
}

TEST_F(AttendanceTest, SingleEntryRegisterCompletesOnTheFirstPress) {
    makeClass("A");
    audio.clearPlayed();
    // Nobody is left to judge from the start, so even this mark, wrong for an absent pupil,
    // completes and does not fail.
    press(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(slots[0]->sprite, blank);
    EXPECT_TRUE(playedClips().empty()) << "nothing is called again";
}

TEST_F(AttendanceTest, AWrongMarkCallsTheSameNameAgainAndChangesNothing) {
    makeClass("PAP");
    press(1);   // student 0, right
    // Waits past the 1.5 s answer delay, so that the answer is logged before the log is cleared.
    advance(2); // student 1 answers
    audio.clearPlayed();
    press(1); // student 1 is absent: wrong
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(reg->calledStudent(), 1);
    EXPECT_EQ(reg->studentsLeft(), 1);
    EXPECT_EQ(playedClips(), std::vector<std::string>{"audio/name1.ogg"});
    EXPECT_EQ(slots[1]->sprite, blank);
    advance(2); // no student answers a wrong mark
    EXPECT_EQ(playedClips(), std::vector<std::string>{"audio/name1.ogg"});
    // The same student is judged at the next press.
    press(0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(slots[1]->sprite, cross);
    EXPECT_EQ(reg->calledStudent(), 2);
}

TEST_F(AttendanceTest, APressBeforeAnyNameWasCalledJudgesTheFirstStudent) {
    makeClass("AP");
    EXPECT_TRUE(playedClips().empty());
    press(0);
    EXPECT_EQ(slots[0]->sprite, cross);
    EXPECT_EQ(failed, 0);
}

TEST_F(AttendanceTest, TheNextNameAtOnceAndItsAnswerOneAndAHalfSecondsLater) {
    makeClass("PAP");
    audio.clearPlayed();
    const double pressedAt = world.time().unscaledTime;
    press(1);
    // Both names were started on the register's one source; the second replaced the first.
    EXPECT_EQ(playedClips(), (std::vector<std::string>{"audio/name0.ogg", "audio/name1.ogg"}));
    EXPECT_EQ(reg->getComponent<AudioSource>()->clip, reg->names[1]);
    // 1.45 s is one 0.05 step short of the answer, and the 0.1 that follows carries the clock past
    // it.
    advance(1.45f);
    EXPECT_EQ(playedClips().size(), 2u) << "the answer waits 1.5 s";
    advance(0.1f);
    ASSERT_EQ(playedClips().size(), 3u);
    // Student 1 is absent, yet the voice is the one its object carries: the
    // class's silence is level content, not the component's choice.
    EXPECT_EQ(audio.played()[2].clip, "audio/answer1.ogg");
    // The answer can land a step late, hence a tolerance of one 0.05 step plus rounding.
    EXPECT_NEAR(audio.played()[2].time - pressedAt, 1.5, 0.051);
}

// What is heard is written too: the call on one line, the answer on another
// once it is spoken, and the answering student's highlight lit until the
// register moves on. A wrong mark calls the name again and keeps the answer.
TEST_F(AttendanceTest, CallsAndAnswersAreWrittenAndTheAnsweringStudentIsHighlighted) {
    makeClass("PAP");
    Text* call = world.createObject("Call")->addComponent<Text>();
    Text* answer = world.createObject("Answer")->addComponent<Text>();
    reg->callLines = {"Mom: Ann?", "Mom: Ben?", "Mom: Cat?"};
    reg->callText = call;
    reg->answerText = answer;
    std::vector<GameObject*> lights;
    const char* names[] = {"Ann", "", "Cat"};
    const char* answers[] = {"Here!", "(no answer)", "Yes!"};
    for (size_t i = 0; i < pupils.size(); ++i) {
        pupils[i]->studentName = names[i];
        pupils[i]->answer = answers[i];
        pupils[i]->subtitle = answer;
        GameObject* light = world.createObject("Light" + std::to_string(i));
        light->setActive(false);
        pupils[i]->highlight = light;
        lights.push_back(light);
    }
    reg->callName();
    pupils[0]->present();
    EXPECT_EQ("Mom: Ann?", call->text);
    EXPECT_EQ("", answer->text);
    advance(1.6f);
    EXPECT_EQ("Ann: Here!", answer->text);
    EXPECT_TRUE(lights[0]->activeSelf());

    press(1); // right: Ann is quieted, Ben is called
    EXPECT_EQ("Mom: Ben?", call->text);
    EXPECT_EQ("", answer->text);
    EXPECT_FALSE(lights[0]->activeSelf());
    advance(1.6f);
    EXPECT_EQ("(no answer)", answer->text) << "an answer without a name stands alone";
    EXPECT_TRUE(lights[1]->activeSelf());

    press(1); // wrong: Ben is absent
    EXPECT_EQ("Mom: Ben?", call->text);
    EXPECT_EQ("(no answer)", answer->text);

    press(0); // right: Cat, the last entry, is called
    EXPECT_EQ("Mom: Cat?", call->text);
    press(1); // completes the register
    advance(1.6f);
    EXPECT_EQ("Cat: Yes!", answer->text) << "the last entry still answers";
    EXPECT_FALSE(lights[1]->activeSelf());
}

} // namespace
