/*
 * Tests the camera manager by feeding it input and hand-offs in a small live scene and reading the
 * results off the cameras themselves. SetUp wires the rig and plays one frame, so a test starts
 * with the manager set up and the free-look camera live. From there a test acts through the input,
 * the game manager or the camera manager, steps the world, and looks at the free-look axes or at
 * what the brain shows. Input must be fed before the step that is meant to see it, since the orbit
 * values are worked out during the step.
 */
#include "../core/GameSceneFixture.h"

#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/camera/FreeLookCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/CameraBrain.h"
#include "engine/scene3d/VirtualCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/FigureFixture.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <memory>
#include <vector>

using namespace engine;
using namespace game;

namespace {

// The gameplay scene with the rig wired up: the free-look camera behind the
// player, the car and bike cameras switched off, a screen 1000 pixels wide
// (touch drags orbit right of x = 400) and a button over x 800..1000.
struct CameraManagerTest : gametest::GameSceneFixture {
    Input& input = engine.get<Input>();
    EventSystem& events = engine.get<EventSystem>();
    CameraBrain* brain = nullptr;
    FreeLookCamera* freeLook = nullptr;
    VirtualCamera* carCamera = nullptr;
    VirtualCamera* bikeCamera = nullptr;

    void SetUp() override {
        build();
        brain = world.findFirst<CameraBrain>();
        // The brain's own object carries the Camera; InitSetsTheRigUp checks that the manager
        // picks up exactly this one.
        brain->gameObject().addComponent<Camera>();
        freeLook = world.createObject("Player Camera")->addComponent<FreeLookCamera>();
        freeLook->follow = &player->transform();
        freeLook->lookAt = &player->transform();
        carCamera = vehicleCamera("Car Camera", car->transform());
        bikeCamera = vehicleCamera("Bike Camera", bike->transform());
        cameras->CameraBrain = brain;
        cameras->MainCamera = freeLook;
        cameras->CarCamera = carCamera;
        cameras->BikeCamera = bikeCamera;

        input.setScreenSize({1000, 500});
        events.setScreenSize({1000, 500});
        GameObject* canvas = world.createObject("Canvas");
        canvas->addComponent<Canvas>()->referenceResolution = {1000, 500}; // a unit a pixel
        GameObject* buttonObject = world.createObject("Jump", canvas);
        auto* rt = buttonObject->addComponent<RectTransform>();
        // With anchors and pivot at 0, 0 the rect runs from its anchored position by its size: x
        // 800 to 1000 and y 0 to 500. It covers the full height, so only the x of a touch decides
        // whether it is on the button.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {800, 0};
        rt->sizeDelta = {200, 500};
        buttonObject->addComponent<Image>();
        // The rig has to be complete before this frame: InitSetsTheRigUp reads the outcome
        // straight after SetUp, without stepping again.
        frame();
    }

    VirtualCamera* vehicleCamera(const char* name, Transform& vehicle) {
        auto* vc = world.createObject(name)->addComponent<VirtualCamera>();
        vc->follow = &vehicle;
        vc->lookAt = &vehicle;
        vc->offset = {0, 4, -9};
        // Starts switched off so that the free-look camera is the live one until a hand-off
        // enables this one.
        vc->setEnabled(false);
        return vc;
    }
    // One frame as the window loop plays it.
    void frame() {
        input.beginFrame();
        world.step(1.0f / 60);
        input.endFrame();
    }
    // The axes have no input names of their own after Init, so these values are what the manager
    // wrote in the last step.
    Vec2 orbitInput() const { return {freeLook->horizontal.inputValue, freeLook->vertical.inputValue}; }
};

// A finger: where it goes down, where it moves to in the next frame (or whether
// it lifts there), and whether it went down on the button.
struct Finger {
    int id;
    Vec2 down;
    Vec2 next;
    bool lift = false;
    // Only decides whether the event system is told of a pointer going down; the down position
    // must lie within the button for that to hit it.
    bool onButton = false;
};

// On mobile a drag gives 0.1 per pixel with y turned round: from (397, 200) to (401, 190) is 4
// right and -10 in y, hence 0.4 and 1. The first finger there starts left of x = 400, so it is the
// new position that has to be past the boundary. On desktop the axes are halved, 0.8 becoming 0.4,
// and a drag of 4 and -6 ends up as 0.2 and 0.3.
TEST_F(CameraManagerTest, TouchDragsAndLookAxesBecomeTheOrbitInput) {
    struct Case {
        const char* name;
        bool mobile;
        std::vector<Finger> fingers;
        float mouseX; // the axis as set by code, beside any finger drags
        Vec2 expected;
    };
    const Case cases[] = {
        {"desktop: look axes times the sensitivity", false, {}, 0.8f, {0.4f, 0}},
        {"desktop: a finger drag counts only through the axes",
         false,
         {{1, {600, 200}, {604, 194}}},
         0,
         {0.2f, 0.3f}},
        {"mobile without touches: the axes", true, {}, 0.8f, {0.4f, 0}},
        {"one pixel right of width / 2.5 orbits", true, {{1, {397, 200}, {401, 190}}}, 0, {0.4f, 1}},
        {"exactly on width / 2.5 does not", true, {{1, {396, 200}, {400, 190}}}, 0, {0, 0}},
        {"left of the boundary does not", true, {{1, {100, 200}, {130, 190}}}, 0, {0, 0}},
        {"a drag over the button is ignored", true, {{1, {850, 200}, {900, 190}, false, true}}, 0, {0, 0}},
        {"lifting a finger zeroes the axes", true, {{1, {600, 200}, {600, 200}, true}}, 0.8f, {0, 0}},
        {"the last qualifying touch wins",
         true,
         {{1, {500, 200}, {510, 200}}, {2, {600, 200}, {600, 230}}},
         0,
         {0, -3}},
        {"a later lift beats an earlier drag",
         true,
         {{1, {500, 200}, {510, 200}}, {2, {600, 200}, {600, 200}, true}},
         0,
         {0, 0}},
        {"a drag after a lift decides",
         true,
         {{1, {500, 200}, {500, 200}, true}, {2, {600, 200}, {620, 200}}},
         0,
         {2, 0}},
        {"a later touch over the button leaves the earlier one",
         true,
         {{1, {500, 200}, {510, 200}}, {2, {900, 200}, {950, 250}, false, true}},
         0,
         {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gm->Mobile = c.mobile;
        for (const Finger& f : c.fingers) {
            input.beginTouch(f.id, f.down);
            if (f.onButton) events.pointerDown(f.id, f.down);
        }
        // The touches need a frame of their own first, so that the move or lift below arrives as a
        // change to a known finger and not together with its start.
        frame();
        for (const Finger& f : c.fingers)
            f.lift ? input.endTouch(f.id, f.next) : input.moveTouch(f.id, f.next);
        // Set even when fingers are down: the lift case expects 0 although the axis stands at 0.8,
        // which shows that the touch overrides it.
        input.setAxis("Mouse X", c.mouseX);
        // The steps of frame() are spelled out here so that the orbit input is read before
        // endFrame closes the frame.
        input.beginFrame();
        world.step(1.0f / 60);
        Vec2 got = orbitInput();
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
        input.endFrame();
        // Lift what is still down, and let the next case start clean.
        for (const Finger& f : c.fingers) {
            // Fingers that lifted within the case have ended already and must not be ended twice.
            if (!f.lift) input.endTouch(f.id, f.next);
            events.pointerUp(f.id, f.next);
        }
        input.setAxis("Mouse X", 0);
        frame();
        frame();
        // All cases share one scene, so a finger left over here would count as a touch in the next
        // case and change its result.
        EXPECT_EQ(0, input.touchCount());
    }
}

TEST_F(CameraManagerTest, InitSetsTheRigUp) {
    // The free-look camera reads no input of its own; layer 11 is drawn to 35 m only.
    EXPECT_EQ("", freeLook->horizontal.inputAxisName);
    EXPECT_EQ("", freeLook->vertical.inputAxisName);
    Camera* camera = cameras->camera.get();
    ASSERT_EQ(camera, brain->getComponent<Camera>());
    // An assertion that stops the test, because the loop below indexes all 32 entries.
    ASSERT_EQ(32u, camera->layerCullDistances.size());
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_FLOAT_EQ(layer == 11 ? 35 : 0, camera->layerCullDistances[layer]) << layer;
    EXPECT_EQ(brain->liveCamera(), freeLook);
}

TEST_F(CameraManagerTest, DriveAndRideCutToTheVehicleCameraAndBack) {
    struct Case {
        const char* name;
        std::function<void(bool)> handOff;
        VirtualCamera* vehicleCamera;
    };
    const Case cases[] = {{"drive", [&](bool on) { gm->Drive(on); }, carCamera},
                          {"ride", [&](bool on) { gm->Ride(on); }, bikeCamera}};
    // The vehicles stand 40 units apart and away from each other's cameras, so the position checks
    // can tell which camera the brain really shows.
    car->transform().setPosition({20, 0, 0});
    bike->transform().setPosition({-20, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A two-second blend would still be running after the single frame below, so isBlending()
        // catches a hand-off that forgets to switch to a cut.
        brain->blendStyle = CameraBlendStyle::EaseInOut; // what a dialogue may have left
        brain->blendTime = 2;
        c.handOff(true);
        frame();
        EXPECT_TRUE(c.vehicleCamera->enabled());
        EXPECT_FALSE(freeLook->enabled());
        EXPECT_EQ(brain->liveCamera(), c.vehicleCamera);
        EXPECT_FALSE(brain->isBlending()) << "a cut";
        EXPECT_EQ(brain->transform().position(), c.vehicleCamera->pose().position);

        c.handOff(false);
        frame();
        EXPECT_FALSE(c.vehicleCamera->enabled());
        EXPECT_TRUE(freeLook->enabled());
        EXPECT_EQ(brain->liveCamera(), freeLook);
        EXPECT_FALSE(brain->isBlending()) << "a cut back";
        // The hand-off leaves its own settings behind, a cut and a time of 1, and does not put
        // back the EaseInOut and 2 seconds set above.
        EXPECT_EQ(CameraBlendStyle::Cut, brain->blendStyle);
        EXPECT_FLOAT_EQ(1, brain->blendTime);
        EXPECT_EQ(brain->transform().position(), freeLook->transform().position());
    }
}

TEST_F(CameraManagerTest, CameraAnimatorsAreHeldOnceAndShakePlaysOnTheLiveOnes) {
    test_support::TempDir dir;
    animation_test::Figure().write(dir / "models/figure.glb");
    engine.get<AssetCache>().setRoot(dir.path());
    // HitCamera merely borrows the figure's Walk clip; the test looks at the state's name and not
    // at the motion.
    nlohmann::json doc = {
        {"clips", {"models/figure.glb"}},
        {"layers",
         {{{"name", "Base"},
           {"states", {{{"name", "Idle"}, {"clip", "Idle"}}, {{"name", "HitCamera"}, {"clip", "Walk"}}}}}}}};
    Diagnostics diagnostics;
    auto controller = AnimatorController::parse(doc, "shake.controller.json", engine.get<AssetCache>(),
                                                engine.types(), diagnostics);
    // A failed parse may leave no diagnostics, and front() on an empty list is undefined, hence
    // the check in the message.
    ASSERT_TRUE(controller) << (diagnostics.all().empty() ? "" : diagnostics.all().front().text());
    auto animatorOn = [&](const char* name) {
        auto* a = world.createObject(name)->addComponent<Animator>();
        a->controller = controller;
        return a;
    };
    Animator* first = animatorOn("Focus Camera");
    Animator* second = animatorOn("Door Camera");
    Animator* gone = animatorOn("Gone Camera");
    frame();
    cameras->AddCameraAnimator(first);
    // Five calls leave three entries: the repeated animator and the null are dropped.
    cameras->AddCameraAnimator(first);
    cameras->AddCameraAnimator(nullptr);
    cameras->AddCameraAnimator(second);
    cameras->AddCameraAnimator(gone);
    ASSERT_EQ(3u, cameras->CameraAnimators.size());
    // Destroyed while still in the manager's list, so Shake has to pass over the dead entry
    // without logging anything and still reach the other two.
    world.destroy(&gone->gameObject());
    frame();

    cameras->Shake();
    frame();
    EXPECT_EQ("HitCamera", first->currentStateName());
    EXPECT_EQ("HitCamera", second->currentStateName());
    EXPECT_EQ(0u, errorsAndWarnings());
}

TEST_F(CameraManagerTest, RotateToSnapsTheHeadingAndBlendChangesSetTheDefault) {
    // A known heading and a settled frame come first, so the turn to 90 is a real jump that a
    // blend would show.
    freeLook->horizontal.value = 0;
    frame();
    cameras->CameraRotateTo(90);
    frame();
    EXPECT_FLOAT_EQ(90, freeLook->horizontal.value);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(brain->transform().position(), freeLook->transform().position()) << "no blend";
    // 270 - 360 = -90. The value is read without a frame in between, so the heading must be set
    // within the call.
    cameras->CameraRotateTo(270);
    EXPECT_FLOAT_EQ(-90, freeLook->horizontal.value) << "headings wrap into the axis's range";

    cameras->BlendModeChange({CameraBlendStyle::Custom, 3, {{0, 0}, {1, 1}}});
    EXPECT_EQ(CameraBlendStyle::Custom, brain->blendStyle);
    EXPECT_FLOAT_EQ(3, brain->blendTime);
    EXPECT_EQ(2u, brain->blendCurve.size());
}

} // namespace
