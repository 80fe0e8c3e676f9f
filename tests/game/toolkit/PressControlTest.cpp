/*
 * Checks the contextual action button in its three uses: a tap that fires once, a hold that fills
 * the image until it completes, and a meter filled by repeated taps. An assigner sets the shared
 * button up and shows it; a click or the presser's completion then raises the assigner's event and
 * hides the button again. The first fixtures call the presser and the button directly and step
 * time in hundredths of a second. The last one sends real mouse events through a canvas, which
 * also covers hit testing and buttons that must not respond.
 */
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/platform/WindowEvent.h"
#include "engine/scene3d/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/toolkit/ButtonEventsAssign.h"
#include "game/toolkit/ButtonInvoker.h"
#include "game/toolkit/ConditionalTriggerEvents.h"
#include "game/toolkit/TapButtonEvent.h"
#include "game/toolkit/_UIPresser.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

// The contextual action button: a frame holding a button with an image and a presser.
struct PressControlTest : ::testing::Test {
    // Filled by the assigners' and story's listeners in firing order.
    std::vector<std::string> seen; // outlives the engine, whose teardown still fires events
    Engine engine;
    World& world = engine.world();
    GameObject* frame = nullptr;
    GameObject* buttonObject = nullptr;
    Button* button = nullptr;
    Image* image = nullptr;
    _UIPresser* presser = nullptr;
    static constexpr float Frame = 0.01f;

    void SetUp() override {
        engine.log().setEcho(false);
        frame = world.createObject("Frame");
        buttonObject = world.createObject("Action", frame);
        image = buttonObject->addComponent<Image>();
        button = buttonObject->addComponent<Button>();
        presser = buttonObject->addComponent<_UIPresser>();
        // The frame starts hidden, so a button seen later was shown by AssignEvents.
        frame->setActive(false);
    }
    void down() { presser->onPointerDown({}); }
    void up() { presser->onPointerUp({}); }
    // Steps until the summed time reaches the given seconds. Rounding in the float sum can add one
    // step, so checks after it should allow for a frame more.
    void run(float seconds) {
        for (float t = 0; t < seconds; t += Frame)
            world.step(Frame);
    }
    // Makes an assigner of either kind for the shared button. isFiller picks between completing by
    // holding and firing on a click, and the word pushed to seen tells which one fired.
    ButtonEventsAssign* assigner(bool hold) {
        auto* a = world.createObject(hold ? "Hold" : "Tap")->addComponent<ButtonEventsAssign>();
        a->Button = button;
        a->isFiller = hold;
        a->OnButtonClick.addListener([this, hold] { seen.push_back(hold ? "hold" : "tap"); });
        return a;
    }
    // Both flags count, because the button and its frame are switched separately and either one
    // alone hides it.
    bool shown() const { return buttonObject->activeSelf() && frame->activeSelf(); }
};

TEST_F(PressControlTest, HoldingCompletesOnTheStepWhereThirtyTwoBitFillFirstReachesOne) {
    // The step that completes: 0.02 added up in floats stays under 1 after 50 steps.
    float fill = 0;
    // Repeats the fill's own float arithmetic to find the completing step. Fifty times 0.02 would
    // be exactly 1 on paper, but the float sum falls just short, so a 51st step is needed.
    int completingStep = 0;
    while (fill < 1) {
        fill = std::min(1.0f, fill + _UIPresser::Step);
        ++completingStep;
    }
    EXPECT_EQ(51, completingStep);

    assigner(true)->AssignEvents();
    int completions = 0;
    presser->OnCompleteEvent.addListener([&] { ++completions; });
    EXPECT_TRUE(shown());
    EXPECT_FLOAT_EQ(0, image->fillAmount());
    world.step(Frame);
    down();
    float held = 0;
    // The limit of 10 seconds keeps the test from hanging if the fill should stop short of 1.
    while (completions == 0 && held < 10) {
        world.step(Frame);
        held += Frame;
    }
    EXPECT_EQ(1, completions);
    // The first step comes with the press itself, so 51 steps have 50 waits between them. Two
    // frames of slack cover waits that end between frames.
    EXPECT_NEAR((completingStep - 1) * _UIPresser::StepSeconds, held, 2 * Frame);
    EXPECT_FLOAT_EQ(0, image->fillAmount());
    EXPECT_FALSE(buttonObject->activeSelf());
    EXPECT_FALSE(frame->activeSelf());
    EXPECT_EQ((std::vector<std::string>{"hold"}), seen);
    // The finger is still down here. Another second of holding must not start a new fill or
    // complete again.
    run(1);
    EXPECT_EQ(1, completions);
}

TEST_F(PressControlTest, ReleasingWithinOneStepOfFullCompletes) {
    assigner(true)->AssignEvents();
    // Half a step below full is 0.99. The release still rises by one step before it drains, and
    // 0.99 + 0.02 passes 1, so letting go completes the hold.
    image->setFillAmount(1 - _UIPresser::Step / 2);
    up();
    EXPECT_EQ((std::vector<std::string>{"hold"}), seen);
    EXPECT_FALSE(shown());
}

TEST_F(PressControlTest, ABriefTapRaisesTheFillAndItDrainsBack) {
    assigner(true)->AssignEvents();
    // No frame runs between press and release. The fill goes 0.02 up for the press, 0.02 up for
    // the release and 0.02 down as draining begins, which leaves one step.
    down();
    up();
    // Both routines rose a step; the release's then began to drain.
    EXPECT_NEAR(_UIPresser::Step, image->fillAmount(), 1e-6);
    run(1);
    EXPECT_FLOAT_EQ(0, image->fillAmount());
    EXPECT_TRUE(seen.empty());
    // A hold given up early hides nothing, so the player can try again.
    EXPECT_TRUE(shown());
}

TEST_F(PressControlTest, PressingAgainBetweenStepsFillsTwiceAsFast) {
    assigner(true)->AssignEvents();
    down();
    run(0.03f); // between two steps of the first rising routine
    // Release and new press follow each other without a frame between them. The first routine was
    // waiting for its next step, does not notice the gap and goes on beside the new one.
    up();
    down();
    // Two rising routines now step the fill while the finger is down.
    float before = image->fillAmount();
    run(10 * _UIPresser::StepSeconds);
    float twice = image->fillAmount() - before;
    // Ten step lengths with two routines give about 20 steps. The 2.5 steps of tolerance allow for
    // the two running out of phase and for frame rounding.
    EXPECT_NEAR(20 * _UIPresser::Step, twice, 2.5f * _UIPresser::Step);
}

TEST_F(PressControlTest, TapButtonFiresOnceAndHides) {
    ConditionalTriggerEvents* story = world.createObject("Story")->addComponent<ConditionalTriggerEvents>();
    story->OnTriggerEvent.addListener([&] { seen.push_back("story"); });
    ButtonEventsAssign* tap = assigner(false);
    // The story's listeners fire after the assigner's own, as the recorded order shows.
    tap->AddConditionalEvent(story);
    tap->AssignEvents();
    EXPECT_FLOAT_EQ(1, image->fillAmount());
    EXPECT_TRUE(shown());
    button->click();
    button->click(); // the run-time listener went with the first click
    EXPECT_EQ((std::vector<std::string>{"tap", "story"}), seen);
    EXPECT_FALSE(shown());

    // Detached, the story list stays quiet; ButtonInvoker presses as a tap would.
    seen.clear();
    tap->RemoveConditionalEvent();
    // The earlier click used up the listener and hid the button, so it has to be assigned again
    // before it can be invoked.
    tap->AssignEvents();
    auto* invoker = world.createObject("Invoker")->addComponent<ButtonInvoker>();
    invoker->Button = button;
    invoker->OnClickInvokeButtton();
    EXPECT_EQ((std::vector<std::string>{"tap"}), seen);
}

TEST_F(PressControlTest, AssignmentsOfOneKindLeaveTheOtherKindsListener) {
    assigner(false)->AssignEvents();
    assigner(true)->AssignEvents();
    // The hold assignment left the tap listener on the click list.
    button->click();
    // One click gives "tap" and no "hold": the hold event is raised by the presser's completion,
    // not by the click list.
    EXPECT_EQ((std::vector<std::string>{"tap"}), seen);
}

// Adds a slider and a picture to the action button. Each click calls OnTap, which raises the
// slider by a random amount up to maxInput until the meter is full.
struct TapMeterTest : PressControlTest {
    GameObject* sliderObject = nullptr;
    Slider* slider = nullptr;
    SpriteRenderer* picture = nullptr;
    TapButtonEvent* meter = nullptr;
    int full = 0;
    void SetUp() override {
        PressControlTest::SetUp();
        sliderObject = world.createObject("Meter");
        slider = sliderObject->addComponent<Slider>();
        sliderObject->setActive(false);
        picture = world.createObject("Picture")->addComponent<SpriteRenderer>();
        meter = world.createObject("TapMeter")->addComponent<TapButtonEvent>();
        meter->Button = button;
        meter->Slider = slider;
        meter->Sprite = picture;
        // The listener reads maxInput through this at the moment of the click, so a test can
        // change the limit after SetUp without wiring the button again.
        meter->OnButtonClick.addListener([this] { meter->OnTap(maxInput); });
        meter->OnTriggerEvent.addListener([this] { ++full; });
    }
    float maxInput = 0;
};

TEST_F(TapMeterTest, MaxInputBoundsHowManyTapsItTakes) {
    struct Case {
        float maxInput;
        // The lower bound follows from the largest possible gain: with 0.25 per tap at least four
        // taps are needed to reach 1, and with 1 a single tap may do.
        int fewestTaps; // 0: never completes
        int mostTaps;
    };
    // A draw from 0..1000 is below 1 once in a thousand taps.
    for (Case c : {Case{0, 0, 0}, Case{0.25f, 4, 1000}, Case{1, 1, 1000}, Case{1000, 1, 1}}) {
        SCOPED_TRACE(c.maxInput);
        maxInput = c.maxInput;
        full = 0;
        // The same meter serves all four cases, so each one must leave the slider at 0, the button
        // hidden and the presser enabled for the next.
        meter->AssignEvents();
        EXPECT_TRUE(sliderObject->activeSelf());
        EXPECT_TRUE(shown());
        EXPECT_FALSE(presser->enabled()); // holding does nothing on a meter
        int taps = 0;
        // The cap ends the loop for a limit of 0, where each tap adds nothing. It equals the 1000
        // in mostTaps, so for the middle cases that bound only says the meter did fill.
        while (full == 0 && taps < 1000) {
            button->click();
            ++taps;
        }
        if (c.fewestTaps == 0) {
            EXPECT_EQ(0, full);
            EXPECT_FLOAT_EQ(0, slider->value());
            meter->OnEvent(); // give up: completes and hides the button
        } else {
            EXPECT_EQ(1, full);
            EXPECT_GE(taps, c.fewestTaps);
            EXPECT_LE(taps, c.mostTaps);
            EXPECT_FLOAT_EQ(0, slider->value());
            EXPECT_FALSE(sliderObject->activeSelf());
        }
        EXPECT_FALSE(shown());
        // The presser was switched off for the meter and must come back on, or a later hold on
        // this shared button would do nothing.
        EXPECT_TRUE(presser->enabled());
    }
}

TEST_F(TapMeterTest, PictureFadesOutWithTheMeterAndReachesNothingOnTheLastTap) {
    // Three taps of at most 0.3 reach 0.9, so at least four are needed and the fade is seen at
    // several partial values.
    maxInput = 0.3f;
    meter->ShowSprite = true;
    meter->Remove = true;
    meter->AssignEvents();
    EXPECT_FLOAT_EQ(1, meter->alpha);
    float lastAlpha = 1;
    while (full == 0) {
        float fill = slider->value();
        button->click();
        // The completing tap is left out because it sets the slider back to 0, and the gain can
        // then no longer be read from it. For an ordinary tap, a rise from 0.1 to 0.3 takes alpha
        // from 0.9 to 0.7.
        if (full == 0) {
            // The picture fades by what the meter gained.
            EXPECT_NEAR(lastAlpha - (slider->value() - fill), meter->alpha, 1e-5);
            EXPECT_GT(meter->alpha, 0);
        }
        lastAlpha = meter->alpha;
        EXPECT_FLOAT_EQ(meter->alpha, picture->color.a);
        // Red stays at 1: the fade touches the picture's alpha and leaves its colour alone.
        EXPECT_FLOAT_EQ(1, picture->color.r);
    }
    EXPECT_LE(meter->alpha, 1e-6);

    // Without Add or Remove the picture is left alone; an abandoned meter resumes.
    meter->Remove = false;
    picture->color = {0.5f, 0.5f, 0.5f, 0.5f};
    // One tap adds at most 0.25, so the meter cannot fill here and is left partly full.
    maxInput = 0.25f;
    meter->AssignEvents();
    EXPECT_FLOAT_EQ(0, meter->alpha);
    button->click();
    float partial = slider->value();
    EXPECT_EQ((Color{0.5f, 0.5f, 0.5f, 0.5f}), picture->color);
    // Assigning again without having completed keeps the slider where it was; the reset to 0
    // belongs to completion.
    meter->AssignEvents();
    EXPECT_FLOAT_EQ(partial, slider->value());
}

} // namespace

namespace {

// The hold button on a canvas, driven by mouse events as the window sends them.
struct HoldWithTheMouse : uitest::UiFixture {
    // Fills in just the type and the position, which is what these presses and releases need.
    static WindowEvent mouse(WindowEvent::Type type, Vec2 at) {
        WindowEvent e;
        e.type = type;
        e.position = at;
        return e;
    }
};

TEST_F(HoldWithTheMouse, TheFillRisesWhileTheButtonIsHeldAndDrainsAfter) {
    GameObject* frame = box("Frame", canvas, 700, 500, 400, 100);
    GameObject* holdButton = box("Hold", frame, 0, 0, 400, 100);
    auto* button = holdButton->addComponent<Button>();
    holdButton->addComponent<_UIPresser>();
    auto* assign = world.createObject("Lamp")->addComponent<ButtonEventsAssign>();
    assign->Button = button;
    assign->isFiller = true;
    assign->AssignEvents();
    Image* image = holdButton->getComponent<Image>();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            world.step(1.0f / 60);
    };

    // The frame starts at 700, 500 and measures 400 by 100, so 900, 550 is its middle and lies on
    // the button that covers it.
    EXPECT_TRUE(events.handle(mouse(WindowEvent::Type::MouseDown, {900, 550})));
    frames(60);
    // A second of holding should give more than 10 and fewer than 17.5 steps of 0.02. The band is
    // wide because steps can only land on frames.
    float held = image->fillAmount();
    EXPECT_GT(held, 0.2f);
    EXPECT_LT(held, 0.35f);
    events.handle(mouse(WindowEvent::Type::MouseUp, {900, 550}));
    frames(30);
    EXPECT_LT(image->fillAmount(), held);
    // Five more seconds are ample for draining a third of the fill. The button must still be there
    // afterwards, since the hold was not completed.
    frames(300);
    EXPECT_FLOAT_EQ(0, image->fillAmount());
    EXPECT_TRUE(holdButton->activeInHierarchy());
}

// ButtonInvoker fires a button exactly when a tap on it would: a button that
// is hidden, switched off or made non-interactable (by itself or by a canvas
// group above it) stays quiet both ways.
TEST_F(HoldWithTheMouse, AnInvokedButtonFiresExactlyWhenATapWould) {
    // make puts the button into the state under test, and fires says whether a tap and an
    // invocation should both get through in that state.
    struct Case {
        const char* name;
        std::function<void(GameObject& frame, Button& b)> make;
        bool fires;
    };
    const Case cases[] = {
        {"shown and interactable", [](GameObject&, Button&) {}, true},
        {"object hidden", [](GameObject&, Button& b) { b.gameObject().setActive(false); }, false},
        {"frame hidden", [](GameObject& f, Button&) { f.setActive(false); }, false},
        {"component off", [](GameObject&, Button& b) { b.setEnabled(false); }, false},
        {"not interactable", [](GameObject&, Button& b) { b.interactable = false; }, false},
        {"group not interactable",
         [](GameObject& f, Button&) { f.addComponent<CanvasGroup>()->interactable = false; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        GameObject* frame = box("Frame", canvas, 700, 500, 400, 100);
        Button* target = button("Target", frame, 0, 0, 400, 100, clicks);
        auto* invoker = world.createObject("Invoker")->addComponent<ButtonInvoker>();
        invoker->Button = target;
        // Applied after the invoker is wired, so the invoker already holds the button when it is
        // hidden or switched off.
        c.make(*frame, *target);
        world.step(1.0f / 60);
        click({900, 550});
        EXPECT_EQ(c.fires ? 1 : 0, clicks) << "tapped";
        invoker->OnClickInvokeButtton();
        // The counter runs on from the tap: 1 for the tap plus 1 for the invocation when the
        // button responds, and still 0 when it does not.
        EXPECT_EQ(c.fires ? 2 : 0, clicks) << "invoked";
        // Each case builds its button at the same spot, so the old one must be gone before the
        // next tap. It also counts into clicks, which ends with this pass of the loop.
        world.destroyImmediate(frame);
        world.destroyImmediate(&invoker->gameObject());
    }
}

} // namespace
