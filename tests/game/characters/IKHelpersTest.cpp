/*
 * Checks two helpers that drive IK solvers: StateIK, which switches hand targets, weights and hand
 * posers on and off, and LookAtIKHandler, which fades a look-at weight by the camera's angle to
 * the character. Each has its own fixture that builds a character and runs one frame before the
 * test starts. The hand tests read the weights right after a call, while the look-at tests count
 * frames, because that weight changes gradually.
 */
#include "../../support/Humanoid.h"
#include "../core/GameSceneFixture.h"

#include "engine/ik/FullBodyIK.h"
#include "engine/ik/HandPoser.h"
#include "engine/ik/LookAtIK.h"
#include "game/characters/LookAtIKHandler.h"
#include "game/characters/StateIK.h"

#include <cmath>

using namespace engine;
using namespace game;

namespace {

struct IKHelpersTest : gametest::GameSceneFixture {
    Animator* figure = nullptr;
    FullBodyIK* body = nullptr;
    StateIK* ik = nullptr;
    Transform* leftTarget = nullptr;
    Transform* leftPose = nullptr;
    HandPoser* leftPoser = nullptr;

    void SetUp() override {
        build();
        figure = test_support::buildHumanoid(world);
        body = figure->gameObject().addComponent<FullBodyIK>();
        ik = figure->gameObject().addComponent<StateIK>();
        ik->Body = body;
        leftTarget = &world.createObject("Cup")->transform();
        // Has to be within the left arm's reach, as one test expects the hand to arrive within a
        // millimetre-sized tolerance.
        leftTarget->setPosition({-0.4f, 1.2f, 0.3f});
        leftPose = &world.createObject("GripPose")->transform();
        leftPoser = figure->GetBoneTransform(HumanBone::LeftHand)->gameObject().addComponent<HandPoser>();
        // Starts disabled, so that finding it enabled later proves SetIk did it.
        leftPoser->setEnabled(false);
        frames(1);
    }
};

TEST_F(IKHelpersTest, OnlyTheLeftHandByPositionAndBackAgain) {
    // 0.25 and 0.6 are neither 0 nor 1, the values SetIk writes, so a write to the wrong weight
    // would show.
    body->rightHand.positionWeight = 0.25f;
    body->leftHand.rotationWeight = 0.6f;
    ik->LeftHand = leftTarget;
    ik->LeftHandPoser = leftPoser;
    ik->LeftHandPoseTransForm = leftPose;
    ik->SetIk(true);
    EXPECT_EQ(leftTarget, body->leftHand.target.get());
    EXPECT_FLOAT_EQ(1, body->leftHand.positionWeight);
    EXPECT_FLOAT_EQ(0.6f, body->leftHand.rotationWeight) << "rotation weight untouched";
    EXPECT_FALSE(body->rightHand.target);
    EXPECT_FLOAT_EQ(0.25f, body->rightHand.positionWeight) << "the right hand is untouched";
    EXPECT_TRUE(leftPoser->enabled());
    EXPECT_EQ(leftPose, leftPoser->poseRoot.get());
    // SetIk just sets up the solver; the hand bone itself moves when a frame runs.
    frames(1);
    EXPECT_LT(
        Vec3::distance(figure->GetBoneTransform(HumanBone::LeftHand)->position(), leftTarget->position()),
        1e-3f);

    // Switching off clears the weight and the poser but leaves the target. StateIK keeps its own
    // references, so switching on again restores the pose root too.
    ik->SetIk(false);
    EXPECT_EQ(leftTarget, body->leftHand.target.get()) << "the target stays assigned";
    EXPECT_FLOAT_EQ(0, body->leftHand.positionWeight);
    EXPECT_FALSE(leftPoser->enabled());
    EXPECT_FALSE(leftPoser->poseRoot);
    ik->SetIk(true);
    EXPECT_EQ(leftTarget, body->leftHand.target.get());
    EXPECT_FLOAT_EQ(1, body->leftHand.positionWeight);
    EXPECT_EQ(leftPose, leftPoser->poseRoot.get());
}

TEST_F(IKHelpersTest, OwnEnableSwitchesTheHandsOnlyWhenNotLeftToTriggers) {
    ik->LeftHand = leftTarget;
    ik->EffectRotation = true;
    // Off and on again, to pass through the enable step with HandleFromActionTrigger still at its
    // default.
    ik->setEnabled(false);
    ik->setEnabled(true);
    EXPECT_FLOAT_EQ(0, body->leftHand.positionWeight) << "HandleFromActionTrigger: enabling does nothing";
    ik->HandleFromActionTrigger = false;
    ik->setEnabled(false);
    ik->setEnabled(true);
    EXPECT_FLOAT_EQ(1, body->leftHand.positionWeight);
    // EffectRotation is set in this test, so the rotation weight follows the position weight
    // instead of being left alone.
    EXPECT_FLOAT_EQ(1, body->leftHand.rotationWeight);
    ik->setEnabled(false);
    EXPECT_FLOAT_EQ(0, body->leftHand.positionWeight);
}

TEST_F(IKHelpersTest, HandTargetWithoutABodyIsReported) {
    // Takes away the body assigned in SetUp; SetIk must then report the problem and return.
    ik->Body = {};
    ik->LeftHand = leftTarget;
    ik->SetIk(true);
    EXPECT_TRUE(log.contains("StateIK: a hand target is set but Body is not"));
}

// The character stays at the origin facing +z, so the camera's position alone decides the angle.
struct LookAtHandlerTest : gametest::GameSceneFixture {
    GameObject* character = nullptr;
    LookAtIK* solver = nullptr;
    LookAtIKHandler* handler = nullptr;
    Transform* cam = nullptr;

    void SetUp() override {
        build();
        character = world.createObject("Son");
        solver = character->addComponent<LookAtIK>();
        handler = character->addComponent<LookAtIKHandler>();
        cam = &world.createObject("Cam")->transform();
        handler->camera = cam;
        frames(1);
    }
    // The camera `degrees` off the character's forward (+z), turned toward +x.
    void placeCamera(double degrees) {
        // The camera keeps a distance of 5 at the character's height, so nothing but the angle
        // varies. For 75 degrees it stands at about (4.83, 0, 1.29).
        double r = degrees * 3.14159265358979323846 / 180;
        cam->setPosition({static_cast<float>(5 * std::sin(r)), 0, static_cast<float>(5 * std::cos(r))});
    }
};

TEST_F(LookAtHandlerTest, FadesInAtTheConeEdgeAndOutInFront) {
    EXPECT_EQ(solver, handler->LIK.get());
    placeCamera(75);
    frames(1);
    EXPECT_TRUE(handler->look) << "exactly 75 degrees counts as outside the front cone";
    frames(30);
    EXPECT_FLOAT_EQ(1, handler->w);
    EXPECT_FLOAT_EQ(1, solver->weight());

    placeCamera(0);
    // A full fade takes 30 frames, half a second at 60 a second. After 29 some weight must remain,
    // and the next frame has to reach exactly 0.
    frames(29);
    EXPECT_GT(handler->w, 0);
    frames(1);
    EXPECT_FLOAT_EQ(0, handler->w) << "a full fade out within half a second";
    EXPECT_FLOAT_EQ(0, solver->weight());

    // One degree inside the edge must count as in front, where 75 counted as outside.
    placeCamera(74);
    frames(10);
    EXPECT_FALSE(handler->look);
    placeCamera(180);
    frames(10);
    EXPECT_TRUE(handler->look);
}

TEST_F(LookAtHandlerTest, DisablingStopsTheFadeAndKeepsTheLastWeight) {
    placeCamera(120);
    // Half of a full fade, so the weight is caught part way, at around 0.5.
    frames(15);
    float kept = solver->weight();
    EXPECT_GT(kept, 0.4f);
    handler->setEnabled(false);
    // In front of the character a running handler would fade to 0 within these 30 frames, so an
    // unchanged weight shows that it has stopped.
    placeCamera(0);
    frames(30);
    EXPECT_FLOAT_EQ(kept, solver->weight());
    // The angle is the full width of the cone, 180 degrees to each side here, so a camera at 179
    // is still in front. Forty frames are more than a complete fade needs.
    handler->viewAngle = 360;
    handler->setEnabled(true);
    placeCamera(179);
    frames(40);
    EXPECT_FLOAT_EQ(0, solver->weight()) << "a 360-degree cone never looks";
}

} // namespace
