/*
 * Checks how a brain picks one virtual camera and moves the real camera to it, by a cut or by a
 * blend over time. The tests change priorities, enabled states or targets, step the world by fixed
 * frames, and then read the live camera and the camera object's transform. A change therefore
 * shows only after the next step. In the frame of a switch a blend still has weight 0, so the
 * tests count that frame separately from those that advance the blend.
 */
#include "engine/scene3d/CameraBrain.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/VirtualCamera.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// Exact in binary, so blend times add up without rounding.
constexpr float Frame = 0.125f;

// The members are initialised in the order they are declared, and later ones use earlier ones: the
// engine supplies the world, the world the object, and the object its components. Reordering them
// would read members that are not yet set.
struct CameraBrainTest : ::testing::Test {
    Engine engine;
    World& world = engine.world();
    GameObject* cameraObject = world.createObject("Main Camera");
    Camera* camera = cameraObject->addComponent<Camera>();
    CameraBrain* brain = cameraObject->addComponent<CameraBrain>();

    void SetUp() override { engine.log().setEcho(false); }

    // Makes a new object with its own virtual camera. The pointer is of use only until that object
    // is destroyed through the world.
    VirtualCamera* virtualCamera(const char* name, int priority, Vec3 position, float fov = 60) {
        GameObject* o = world.createObject(name);
        o->transform().setPosition(position);
        auto* vc = o->addComponent<VirtualCamera>();
        vc->priority = priority;
        vc->fieldOfView = fov;
        return vc;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(Frame);
    }
    Vec3 cameraPosition() const { return cameraObject->transform().position(); }
};

// The winner is created between the other two, so neither the first nor the last one made can pass
// by accident.
TEST_F(CameraBrainTest, HighestPriorityIsLiveAndTheCameraSitsOnIt) {
    virtualCamera("Low", 5, {1, 0, 0});
    VirtualCamera* high = virtualCamera("High", 20, {2, 0, 0});
    virtualCamera("Mid", 10, {3, 0, 0});
    frames(1);
    EXPECT_EQ(brain->liveCamera(), high);
    EXPECT_EQ(cameraPosition(), (Vec3{2, 0, 0}));
    EXPECT_FALSE(brain->isBlending()) << "the first live camera is a cut";
}

TEST_F(CameraBrainTest, PriorityTiesGoToTheMostRecentlyEnabled) {
    VirtualCamera* a = virtualCamera("A", 10, {1, 0, 0});
    VirtualCamera* b = virtualCamera("B", 10, {2, 0, 0});
    frames(1);
    EXPECT_EQ(brain->liveCamera(), b);

    // Turning the component off and on again with no frame in between is enough to make it the
    // most recent. The order must be noted when it is enabled, not by comparing states from frame
    // to frame.
    a->setEnabled(false);
    a->setEnabled(true);
    frames(1);
    EXPECT_EQ(brain->liveCamera(), a);

    b->gameObject().setActive(false);
    b->gameObject().setActive(true);
    frames(1);
    EXPECT_EQ(brain->liveCamera(), b) << "reactivating the object counts as being enabled again";
}

// Goes through three ways of losing the live camera: the component is disabled, its object is
// deactivated, and its object is destroyed.
TEST_F(CameraBrainTest, LosingTheLiveCameraFallsBackToTheNextBest) {
    // With cuts the camera arrives in the frame of the switch, so one step is enough before
    // reading its position.
    brain->blendStyle = CameraBlendStyle::Cut;
    VirtualCamera* first = virtualCamera("First", 30, {1, 0, 0});
    VirtualCamera* second = virtualCamera("Second", 20, {2, 0, 0});
    VirtualCamera* third = virtualCamera("Third", 10, {3, 0, 0});
    frames(1);
    ASSERT_EQ(brain->liveCamera(), first);

    first->setEnabled(false);
    frames(1);
    EXPECT_EQ(brain->liveCamera(), second);
    EXPECT_EQ(cameraPosition(), (Vec3{2, 0, 0}));

    second->gameObject().setActive(false);
    frames(1);
    EXPECT_EQ(brain->liveCamera(), third);

    world.destroy(&third->gameObject());
    // A destroyed object still takes part in the first frame, so the second is the first one
    // without a virtual camera.
    frames(2);
    EXPECT_EQ(brain->liveCamera(), nullptr);
    EXPECT_EQ(cameraPosition(), (Vec3{3, 0, 0})) << "with no virtual camera the camera stays put";

    first->setEnabled(true);
    frames(1);
    EXPECT_EQ(brain->liveCamera(), first);
}

TEST_F(CameraBrainTest, RaisingAPriorityAtRunTimeSwitchesTheLiveCamera) {
    brain->blendStyle = CameraBlendStyle::Cut;
    VirtualCamera* a = virtualCamera("A", 10, {1, 0, 0});
    virtualCamera("B", 15, {2, 0, 0});
    frames(1);
    // The priority is a plain field with no call to announce the change, so the brain has to
    // compare priorities again every frame. 16 beats the 15 of the live camera.
    a->priority = 16;
    frames(1);
    EXPECT_EQ(brain->liveCamera(), a);
    EXPECT_EQ(cameraPosition(), (Vec3{1, 0, 0}));
}

TEST_F(CameraBrainTest, CutJumpsToTheNewCameraInTheSameFrame) {
    // A brain that always cuts, and a blending brain meeting a camera marked to cut in.
    for (auto [style, cutIn] :
         {std::pair{CameraBlendStyle::Cut, false}, std::pair{CameraBlendStyle::EaseInOut, true}}) {
        brain->blendStyle = style;
        VirtualCamera* a = virtualCamera("A", 10, {0, 0, 0}, 60);
        VirtualCamera* b = virtualCamera("B", 5, {10, 0, 0}, 30);
        b->cutIn = cutIn;
        frames(1);
        b->priority = 20;
        frames(1);
        EXPECT_FALSE(brain->isBlending());
        EXPECT_EQ(cameraPosition(), (Vec3{10, 0, 0}));
        EXPECT_FLOAT_EQ(camera->fieldOfView, 30);
        // Removes this round's pair so that the next round's cameras compete only with each other.
        world.destroy(&a->gameObject());
        world.destroy(&b->gameObject());
        frames(1);
    }
}

// Blending over 2 seconds at 8 frames a second takes 16 frames after the switch. Position, field
// of view and rotation all have to follow the same eased weight. After 4 frames t is 0.25 and the
// weight 0.15625, so x is 1.25, the field of view 56.875 and the yaw about 14 degrees.
TEST_F(CameraBrainTest, EaseInOutBlendFollowsTheCurveAndEndsAfterTheBlendTime) {
    brain->blendStyle = CameraBlendStyle::EaseInOut;
    brain->blendTime = 2;
    virtualCamera("A", 10, {0, 0, 0}, 60);
    VirtualCamera* b = virtualCamera("B", 5, {8, 0, 0}, 40);
    b->transform().setRotation(Quat::euler(0, 90, 0));
    frames(1);
    b->priority = 20;
    frames(1); // the switch: the blend starts where the camera is
    ASSERT_TRUE(brain->isBlending());
    EXPECT_EQ(brain->liveCamera(), b);
    EXPECT_EQ(cameraPosition(), (Vec3{0, 0, 0}));

    struct Checkpoint {
        int frames; // after the switch, 8 frames a second
        float eased;
    };
    // Checkpoints count from the switch, so each pass steps only the frames not yet played.
    int played = 0;
    for (Checkpoint c : {Checkpoint{4, CameraBrain::easeInOut(0.25f)}, Checkpoint{8, 0.5f},
                         Checkpoint{12, CameraBrain::easeInOut(0.75f)}}) {
        frames(c.frames - played);
        played = c.frames;
        SCOPED_TRACE(c.frames);
        EXPECT_TRUE(brain->isBlending());
        EXPECT_NEAR(cameraPosition().x, 8 * c.eased, 1e-4f);
        EXPECT_NEAR(camera->fieldOfView, 60 - 20 * c.eased, 1e-3f);
        // Both rotations differ only by a turn about the vertical axis, so the yaw grows in
        // proportion to the weight.
        EXPECT_NEAR(cameraObject->transform().eulerAngles().y, 90 * c.eased, 0.05f);
    }
    // Ties the curve to a fixed number, as the checkpoints above take their values from the same
    // function: 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_NEAR(CameraBrain::easeInOut(0.25f), 0.15625f, 1e-6f) << "slow start";

    // Frame times add up exactly, so the blend is over on the 16th frame and the end position can
    // be compared for equality.
    frames(16 - played);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(cameraPosition(), (Vec3{8, 0, 0}));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
    EXPECT_NEAR(Quat::angle(cameraObject->transform().rotation(), Quat::euler(0, 90, 0)), 0, 0.01f);
}

// Sets no style or time, so it relies on the brain's defaults being ease in-out over 2 seconds.
TEST_F(CameraBrainTest, BlendTracksAMovingTargetAndAnInterruptionStartsFromWhereTheCameraIs) {
    virtualCamera("A", 10, {0, 0, 0});
    VirtualCamera* b = virtualCamera("B", 5, {8, 0, 0});
    frames(1);
    b->priority = 20;
    frames(1 + 8); // half way
    b->transform().setPosition({8, 4, 0});
    frames(1);
    // The target moved after 8 frames, yet the 9th uses the whole blend's weight on the new
    // position: about 0.593, which puts y near 2.37. The view blended to must be read again every
    // frame, not stored at the switch.
    float eased = CameraBrain::easeInOut(9.0f / 16);
    EXPECT_NEAR(cameraPosition().y, 4 * eased, 1e-4f);

    Vec3 midway = cameraPosition();
    VirtualCamera* c = virtualCamera("C", 30, {-8, 0, 0});
    frames(1);
    EXPECT_EQ(brain->liveCamera(), c);
    EXPECT_TRUE(brain->isBlending());
    // The new blend has weight 0 in this frame, so the camera must be exactly where the broken-off
    // blend had left it, and not at either of the earlier cameras.
    EXPECT_EQ(cameraPosition(), midway) << "no jump when a blend is interrupted";
}

TEST_F(CameraBrainTest, FollowOffsetAndLookAtPlaceTheCamera) {
    brain->blendStyle = CameraBlendStyle::Cut;
    GameObject* player = world.createObject("Player");
    player->transform().setPosition({1, 2, 3});
    GameObject* target = world.createObject("Target");
    target->transform().setPosition({1, 3, 10});
    // The object's own position is far from everything else, so it is plain whether the camera
    // follows the player or falls back to its own transform.
    VirtualCamera* vc = virtualCamera("Follow", 10, {50, 50, 50});
    vc->follow = &player->transform();
    vc->offset = {0, 1, -5};
    vc->lookAt = &target->transform();
    frames(1);
    // Player plus offset: (1, 2, 3) + (0, 1, -5). The target then has the same x and y as the
    // camera, so the view must point straight along +z.
    EXPECT_EQ(cameraPosition(), (Vec3{1, 3, -2}));
    Vec3 forward = cameraObject->transform().forward();
    EXPECT_NEAR(forward.x, 0, 1e-5f);
    EXPECT_NEAR(forward.y, 0, 1e-5f);
    EXPECT_NEAR(forward.z, 1, 1e-5f);

    player->transform().setPosition({4, 2, 3});
    frames(1);
    EXPECT_EQ(cameraPosition(), (Vec3{4, 3, -2}));

    // An offset that turns with the target's heading stays behind it; pitch does not tilt it.
    vc->followHeading = true;
    player->transform().setRotation(Quat::euler(20, 90, 0));
    frames(1);
    // The expected place is built from the yaw of 90 alone; the player's pitch of 20 is left out
    // on purpose.
    Vec3 behind = player->transform().position() + Quat::euler(0, 90, 0) * Vec3{0, 1, -5};
    EXPECT_NEAR((cameraPosition() - behind).length(), 0, 1e-4f);
    vc->followHeading = false;

    // Targets that are gone leave the camera on its own transform.
    world.destroy(player);
    world.destroy(target);
    vc->transform().setRotation(Quat::euler(0, 45, 0));
    // The targets are destroyed during the first frame, so the second shows the camera without
    // them. The stored references to them must by then no longer be used.
    frames(2);
    EXPECT_EQ(cameraPosition(), (Vec3{50, 50, 50}));
    EXPECT_NEAR(cameraObject->transform().eulerAngles().y, 45, 0.01f);
}

// Tests the weight function by itself, without stepping the world. The hard styles are t squared
// and its mirror, so at 0.25 they give 0.0625 and 1 - 0.75 * 0.75 = 0.4375. The custom curve is
// linear between keys: 0.25 lies halfway from (0, 0) to (0.5, 0.8), which gives 0.4.
TEST_F(CameraBrainTest, BlendStylesShapeTheWeightOfTheNewView) {
    const std::vector<Vec2> curve{{0, 0}, {0.5f, 0.8f}, {1, 1}};
    struct Case {
        CameraBlendStyle style;
        float at0, at25, at50, at100;
    };
    const Case cases[] = {
        {CameraBlendStyle::Cut, 1, 1, 1, 1},
        {CameraBlendStyle::EaseInOut, 0, 0.15625f, 0.5f, 1},
        {CameraBlendStyle::EaseIn, 0, 0.109375f, 0.375f, 1},
        {CameraBlendStyle::EaseOut, 0, 0.296875f, 0.625f, 1},
        {CameraBlendStyle::HardIn, 0, 0.0625f, 0.25f, 1},
        {CameraBlendStyle::HardOut, 0, 0.4375f, 0.75f, 1},
        {CameraBlendStyle::Linear, 0, 0.25f, 0.5f, 1},
        {CameraBlendStyle::Custom, 0, 0.4f, 0.8f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        EXPECT_NEAR(CameraBrain::blendWeight(c.style, 0, curve), c.at0, 1e-6f);
        EXPECT_NEAR(CameraBrain::blendWeight(c.style, 0.25f, curve), c.at25, 1e-6f);
        EXPECT_NEAR(CameraBrain::blendWeight(c.style, 0.5f, curve), c.at50, 1e-6f);
        EXPECT_NEAR(CameraBrain::blendWeight(c.style, 1, curve), c.at100, 1e-6f);
        EXPECT_NEAR(CameraBrain::blendWeight(c.style, 1.5f, curve), c.at100, 1e-6f) << "past the end holds";
    }
    // Curves without keys are linear; flat outside their keys; two keys at one time step.
    EXPECT_NEAR(CameraBrain::blendWeight(CameraBlendStyle::Custom, 0.3f), 0.3f, 1e-6f);
    // Before the first key its value 0 holds. At 0.5 the later of the two keys wins, so the weight
    // is already 1 there, and no division by the zero gap between them may happen.
    const std::vector<Vec2> late{{0.5f, 0}, {0.5f, 1}};
    EXPECT_NEAR(CameraBrain::blendWeight(CameraBlendStyle::Custom, 0.4f, late), 0, 1e-6f);
    EXPECT_NEAR(CameraBrain::blendWeight(CameraBlendStyle::Custom, 0.5f, late), 1, 1e-6f);
    EXPECT_NEAR(CameraBrain::blendWeight(CameraBlendStyle::Custom, 0.9f, late), 1, 1e-6f);
}

// Checks that the brain passes its own style and curve on to the weight function. After 1 of 2
// seconds t is 0.5, so the custom key at 0.9 puts the camera at x = 7.2.
TEST_F(CameraBrainTest, TheBrainBlendsWithItsStyleAndCurve) {
    struct Case {
        CameraBlendStyle style;
        std::vector<Vec2> curve;
        float halfway; // weight after 1 of the 2 seconds
    };
    const Case cases[] = {
        {CameraBlendStyle::HardIn, {}, 0.25f},
        {CameraBlendStyle::Linear, {}, 0.5f},
        {CameraBlendStyle::Custom, {{0, 0}, {0.5f, 0.9f}, {1, 1}}, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        brain->blendStyle = c.style;
        brain->blendCurve = c.curve;
        brain->blendTime = 2;
        VirtualCamera* a = virtualCamera("A", 10, {0, 0, 0});
        VirtualCamera* b = virtualCamera("B", 5, {8, 0, 0});
        frames(1);
        b->priority = 20;
        // One frame for the switch, at weight 0, and 8 more for the first second.
        frames(1 + 8);
        EXPECT_TRUE(brain->isBlending());
        EXPECT_NEAR(cameraPosition().x, 8 * c.halfway, 1e-4f);
        frames(8);
        EXPECT_FALSE(brain->isBlending());
        EXPECT_EQ(cameraPosition(), (Vec3{8, 0, 0}));
        world.destroy(&a->gameObject());
        world.destroy(&b->gameObject());
        // After a frame without a live camera the next one is taken by a cut, so the next round
        // starts at x = 0 and not in a blend from x = 8.
        frames(2); // gone at the end of the first frame; the second has no camera
    }
}

TEST_F(CameraBrainTest, ANextBlendRequestAppliesToItsCameraOnce) {
    brain->blendStyle = CameraBlendStyle::Cut;
    VirtualCamera* a = virtualCamera("A", 10, {0, 0, 0});
    VirtualCamera* b = virtualCamera("B", 5, {8, 0, 0});
    VirtualCamera* c = virtualCamera("C", 1, {-8, 0, 0});
    b->cutIn = true;
    frames(1);
    // The request waits until its camera goes live. It then overrides both the brain's default cut
    // and the camera's own cut-in mark.
    brain->setNextBlend(b, CameraBlendStyle::Linear, 1);

    c->priority = 20; // not the camera asked about: the default cut
    frames(1);
    EXPECT_EQ(brain->liveCamera(), c);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_TRUE(brain->hasNextBlend());

    b->priority = 30; // linear over a second, although it would cut in
    frames(1);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_FALSE(brain->hasNextBlend());
    frames(4);
    // The blend starts at the third camera's x of -8 and covers 16 units. 4 of 8 frames give a
    // linear weight of 0.5, so x is 0.
    EXPECT_NEAR(cameraPosition().x, -8 + 16 * 0.5f, 1e-4f);

    a->priority = 40; // the request is used up: the default cut again
    frames(1);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(cameraPosition(), (Vec3{0, 0, 0}));

    // A null camera lets the request apply to whichever one goes live next.
    brain->setNextBlend(nullptr, CameraBlendStyle::EaseInOut, 2);
    b->priority = 50; // a request for any camera
    frames(1);
    EXPECT_TRUE(brain->isBlending());
    brain->setNextBlend(c, CameraBlendStyle::Linear, 1);
    // Clearing drops only the waiting request; the blend in progress goes on until the cut below
    // ends it.
    brain->clearNextBlend();
    c->priority = 60;
    frames(1);
    EXPECT_FALSE(brain->isBlending()) << "a cleared request does nothing";
}

} // namespace
