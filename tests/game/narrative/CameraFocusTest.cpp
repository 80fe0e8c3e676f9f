/*
 * Follows a camera focus from Focus() to the return of player control, measuring its phases on the
 * world clock. SetUp() builds the game scene, adds a focus with a child camera, and hooks
 * listeners that record when the start and end events fire. Focus() only begins the sequence, so a
 * test must step frames with frames() or until() before it looks at the camera, the controls or
 * the HUD. The last tests cover animator registration, blends read from scene text, and following
 * the player.
 */
#include "../core/GameSceneFixture.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Diagnostics.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/CameraBrain.h"
#include "engine/scene3d/VirtualCamera.h"
#include "game/narrative/CameraFocus.h"
#include "game/narrative/DialogueTrigger.h"

using namespace engine;
using namespace game;

namespace {

struct CameraFocusTest : gametest::GameSceneFixture {
    CameraFocus* focus = nullptr;
    VirtualCamera* camera = nullptr;
    CameraBrain* brain = nullptr;
    // Stay at -1 until the event fires and then hold the latest time, so check starts and ends
    // before trusting a difference.
    double startedAt = -1, endedAt = -1;
    int starts = 0, ends = 0;

    void SetUp() override {
        // Must come first: the search for a brain below would otherwise miss the fixture's own and
        // a second one would be added.
        build();
        // The scene's output camera (the fixture's, when it has one).
        brain = world.findFirst<CameraBrain>();
        if (!brain) brain = world.createObject("MainCamera")->addComponent<CameraBrain>();
        GameObject* holder = world.createObject("ShowTheDoor");
        focus = holder->addComponent<CameraFocus>();
        // As a child of the focus object, the camera is also out of action whenever that object is
        // switched off.
        camera = world.createObject("DoorCam", holder)->addComponent<VirtualCamera>();
        focus->VirtualCameraFocus = camera;
        focus->On_VirtualCameraFocus_Start.addListener([this] {
            ++starts;
            startedAt = world.time().time;
        });
        focus->On_VirtualCameraFocus_End.addListener([this] {
            ++ends;
            endedAt = world.time().time;
        });
        frames(1);
    }
};

TEST_F(CameraFocusTest, DefaultsHoldTheShotFiveSecondsAndAFrameOrTwo) {
    EXPECT_FALSE(camera->gameObject().activeSelf()) << "off until used";
    // Starts from a different style, so that EaseInOut further down can only come from the focus.
    brain->blendStyle = CameraBlendStyle::Cut;
    focus->Focus();
    EXPECT_TRUE(input->CanControl) << "the zero start delay still ends on the next frame";
    frames(1);
    EXPECT_TRUE(camera->gameObject().activeSelf());
    EXPECT_EQ(11, camera->priority);
    EXPECT_EQ(CameraBlendStyle::EaseInOut, brain->blendStyle);
    EXPECT_FALSE(input->CanControl);
    EXPECT_TRUE(hud->isFocus);
    until(20);
    ASSERT_EQ(1, starts);
    ASSERT_EQ(1, ends);
    // Each zero wait is one frame; the timed waits end on the first frame at or after their time.
    double held = endedAt - startedAt;
    EXPECT_GE(held, 5.1 - 1e-6);
    EXPECT_LE(held, 5.1 + 2.0 / 60 + 1e-6);
    EXPECT_FALSE(camera->gameObject().activeSelf());
    EXPECT_EQ(0, camera->priority);
    EXPECT_TRUE(input->CanControl);
    EXPECT_FALSE(hud->isFocus);
    EXPECT_TRUE(focus->gameObject().activeSelf()) << "the automatic end never switches the focus off";
}

TEST_F(CameraFocusTest, TimerAndDelaysAddUp) {
    focus->FocusTimer = 1;
    focus->StartDelay = 0.5f;
    focus->StartEventDelay = 0.25f;
    focus->EndEventDelay = 0.5f;
    double called = world.time().time;
    focus->Focus();
    // until() takes an absolute world time. Stopping 0.02 s early, slightly more than one frame,
    // keeps the last step short of the 0.5 s delay.
    until(called + 0.5 - 0.02);
    EXPECT_FALSE(camera->gameObject().activeSelf());
    until(called + 5);
    // The start event waits for both delays, 0.5 + 0.25 = 0.75 s after the call; the end event
    // follows 1 + 0.5 + 0.1 = 1.6 s later.
    EXPECT_GE(startedAt - called, 0.75 - 1e-6);
    EXPECT_LE(startedAt - called, 0.75 + 2.0 / 60);
    EXPECT_GE(endedAt - startedAt, 1.6 - 1e-6);
    EXPECT_LE(endedAt - startedAt, 1.6 + 2.0 / 60);
}

TEST_F(CameraFocusTest, EndManuallyHoldsUntilFocusEnd) {
    focus->EndManually = true;
    focus->Focus();
    until(30);
    EXPECT_EQ(0, ends);
    EXPECT_TRUE(camera->gameObject().activeSelf());
    EXPECT_FALSE(input->CanControl) << "without FocusEnd control stays off";

    // The camera goes off within the call, but the end event, the controls and the switching-off
    // of the object are checked only after a further frame.
    focus->FocusEnd();
    EXPECT_FALSE(camera->gameObject().activeSelf());
    frames(1);
    EXPECT_EQ(1, ends);
    EXPECT_TRUE(input->CanControl);
    EXPECT_FALSE(focus->gameObject().activeSelf()) << "DisableAtEnd switches the focus off";
}

TEST_F(CameraFocusTest, FocusEndKeepsTheObjectWhenDisableAtEndIsOff) {
    focus->DisableAtEnd = false;
    focus->EndManually = true;
    focus->Focus();
    frames(5);
    focus->FocusEnd();
    frames(2);
    EXPECT_TRUE(focus->gameObject().activeSelf());
}

// The flags are not mirror images. With OffControls false the player keeps control during the
// shot, yet OnControls false still takes it away at the end, as the third case shows: true during,
// false after.
TEST_F(CameraFocusTest, ControlFlagsOff) {
    struct Case {
        bool off, on;
        bool controlDuring, focusDuring, controlAfter, focusAfter;
    };
    const Case cases[] = {
        {false, true, true, false, true, false},
        {true, false, false, true, false, true},
        {false, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        // The second case ends with control off and the HUD in focus, while the third expects the
        // reverse during its shot, so each case starts from a cleared HUD focus.
        hud->Focus(false);
        focus->OffControls = c.off;
        focus->OnControls = c.on;
        focus->FocusTimer = 0.5f;
        focus->Focus();
        frames(3);
        EXPECT_EQ(c.controlDuring, input->CanControl) << c.off << c.on;
        EXPECT_EQ(c.focusDuring, hud->isFocus) << c.off << c.on;
        // Sixty frames are about one second, well past the 0.5 s timer and the fixed 0.1 s.
        frames(60);
        EXPECT_EQ(c.controlAfter, input->CanControl) << c.off << c.on;
        EXPECT_EQ(c.focusAfter, hud->isFocus) << c.off << c.on;
    }
}

// Shakes play on every animator the camera manager holds: a focus camera
// with one is added as the focus starts, before its start delay; one without
// adds nothing.
TEST_F(CameraFocusTest, AFocusCameraWithAnAnimatorJoinsTheShakes) {
    // Counts relative to what the manager already holds, so animators from the fixture do not
    // matter.
    size_t held = cameras->CameraAnimators.size();
    // No frame runs in this test and the delay is long, so whatever gets registered must be
    // registered inside Focus() itself.
    focus->StartDelay = 10;
    focus->Focus();
    EXPECT_EQ(held, cameras->CameraAnimators.size()) << "no animator, nothing registered";

    auto* shaker = camera->gameObject().addComponent<Animator>();
    focus->Focus();
    ASSERT_EQ(held + 1, cameras->CameraAnimators.size());
    EXPECT_EQ(shaker, cameras->CameraAnimators.back().get());
    focus->Focus();
    EXPECT_EQ(held + 1, cameras->CameraAnimators.size()) << "held once";
}

// A "Custom" blend written in a scene file brings its curve to the brain,
// for camera focuses and dialogues alike.
TEST_F(CameraFocusTest, ACustomBlendFromASceneFileCarriesItsCurve) {
    // Both components take the blend fields at their top level, although the dialogue trigger
    // keeps them in its dialogues member. The four curves differ, so a mix-up between start and
    // end or between components would show.
    constexpr const char* Scene = R"({ "objects": [
      { "name": "Show", "components": [ { "type": "CameraFocus",
          "BlendModeStart": "Custom", "BlendModeStartTime": 1, "BlendModeStartCurve": [[0, 0], [0.25, 0.8], [1, 1]],
          "BlendModeEnd": "Custom", "BlendModeEndCurve": [[0, 0], [1, 1]] } ] },
      { "name": "Talk", "components": [ { "type": "DialogueTrigger", "sentences": ["Hi"],
          "BlendModeStart": "Custom", "BlendModeStartCurve": [[0, 0], [0.5, 0.1], [1, 1]],
          "BlendModeEnd": "Custom", "BlendModeEndCurve": [[0, 0], [0.5, 0.9], [1, 1]] } ] } ] })";
    Diagnostics diagnostics;
    std::vector<GameObject*> roots;
    ASSERT_TRUE(SceneLoader().loadText(world, Scene, "blends.scene.json", roots, diagnostics));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(diagnostics.empty()) << diagnostics.all().front().text();
    world.addLoaded(roots);
    frames(1);
    auto* show = world.findByPath("/Show")->getComponent<CameraFocus>();
    auto* talk = world.findByPath("/Talk")->getComponent<DialogueTrigger>();
    struct Case {
        const char* name;
        // A reference into the live component, so the loaded objects must outlast the table.
        const BlendDefinition& blend;
        std::vector<Vec2> curve;
    };
    const Case cases[] = {
        {"focus start", show->BlendModeStart, {{0, 0}, {0.25f, 0.8f}, {1, 1}}},
        {"focus end", show->BlendModeEnd, {{0, 0}, {1, 1}}},
        {"dialogue start", talk->dialogues.BlendModeStart, {{0, 0}, {0.5f, 0.1f}, {1, 1}}},
        {"dialogue end", talk->dialogues.BlendModeEnd, {{0, 0}, {0.5f, 0.9f}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CameraBlendStyle::Custom, c.blend.m_Style);
        EXPECT_EQ(c.curve, c.blend.m_CustomCurve);
    }
    // Parsing alone is not enough: one frame after Focus(), with no start delay set, the brain
    // must carry both the style and the points of the start blend.
    show->Focus();
    frames(1);
    EXPECT_EQ(CameraBlendStyle::Custom, brain->blendStyle);
    EXPECT_EQ(cases[0].curve, brain->blendCurve);
}

TEST_F(CameraFocusTest, FollowsAndLooksAtThePlayer) {
    focus->FollowPlayer = true;
    focus->LookAtPlayer = true;
    focus->Focus();
    frames(2);
    // Both targets are the player's transform itself, compared by address, so a copy of its
    // position would not pass.
    EXPECT_EQ(&player->transform(), camera->follow.get());
    EXPECT_EQ(&player->transform(), camera->lookAt.get());
}

} // namespace
