/*
 * Runs inverse kinematics on a test humanoid and compares the resulting bones with their targets.
 * The fixture builds the figure, adds the full body solver and steps one frame. A test then sets
 * targets and weights, steps the world so the solvers run, and reads the bones back. Several tests
 * return a weight to 0 to check that the solvers leave nothing behind in the animated pose.
 */
#include "../../support/Humanoid.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ik/FullBodyIK.h"
#include "engine/ik/GrounderIK.h"
#include "engine/ik/HandPoser.h"
#include "engine/ik/LookAtIK.h"
#include "engine/ik/TwoBoneIK.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct IKTest : ::testing::Test {
    Engine engine;
    World& world = engine.world();
    Animator* figure = nullptr;
    FullBodyIK* body = nullptr;
    Transform* target = nullptr;

    void SetUp() override {
        engine.log().setEcho(false);
        figure = test_support::buildHumanoid(world);
        body = figure->gameObject().addComponent<FullBodyIK>();
        target = &world.createObject("Target")->transform();
        // This frame runs before a test assigns a target, so a bone read at the top of a test
        // gives the pose without any pull.
        world.step(1.0f / 60);
    }
    Vec3 hand() { return figure->GetBoneTransform(HumanBone::LeftHand)->position(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(1.0f / 60);
    }
};

TEST_F(IKTest, HandReachesItsTargetByItsWeight) {
    const Vec3 start = hand();
    target->setPosition({-0.5f, 1.3f, 0.35f});
    body->leftHand.target = target;
    struct Case {
        float weight;
        float maxError; // distance to the target
    };
    // Full weight comes first on purpose: the pass with weight 0 then also shows that the hand
    // returns to its start after being pulled away.
    for (Case c : {Case{1, 1e-3f}, Case{0, 1e-6f}}) {
        body->leftHand.positionWeight = c.weight;
        frames(3);
        Vec3 aim = c.weight > 0 ? target->position() : start;
        EXPECT_LT(Vec3::distance(hand(), aim), c.maxError) << c.weight;
    }
    // Half weight lands between the animated hand and the target, the same each frame.
    body->leftHand.positionWeight = 0.5f;
    // The blend has to start from the animated pose each frame. Starting from the last result
    // would cover half of the remaining way again, 0.5, then 0.75, then 0.875, and the hand would
    // drift to the target.
    frames(1);
    Vec3 half = hand();
    frames(10);
    EXPECT_LT(Vec3::distance(half, hand()), 1e-4f) << "no creeping toward the target";
    float toStart = Vec3::distance(half, start), toTarget = Vec3::distance(half, target->position());
    EXPECT_GT(toStart, 0.05f);
    EXPECT_GT(toTarget, 0.05f);
}

TEST_F(IKTest, OutOfReachStretchesTowardTheTargetAndKeepsBoneLengths) {
    Transform* upper = figure->GetBoneTransform(HumanBone::LeftUpperArm);
    Transform* lower = figure->GetBoneTransform(HumanBone::LeftLowerArm);
    // The arm is 0.3 + 0.3 = 0.6 long, so a target 3 ahead of the shoulder cannot be reached and
    // the arm should point straight along +z.
    target->setPosition(upper->position() + Vec3{0, 0, 3});
    body->leftHand.target = target;
    body->leftHand.positionWeight = 1;
    frames(1);
    EXPECT_NEAR(0.3f, Vec3::distance(upper->position(), lower->position()), 1e-4f);
    EXPECT_NEAR(0.3f, Vec3::distance(lower->position(), hand()), 1e-4f);
    Vec3 dir = (hand() - upper->position()).normalized();
    EXPECT_NEAR(1, dir.z, 1e-3f);
}

TEST_F(IKTest, RotationWeightTurnsTheHandOnly) {
    target->setPosition({-0.2f, 0.9f, 0});
    target->setRotation(Quat::euler(0, 90, 0));
    body->leftHand.target = target;
    // The position weight is left alone, so the hand must stay where it is although the target
    // lies elsewhere.
    body->leftHand.rotationWeight = 1;
    Vec3 before = hand();
    frames(1);
    EXPECT_LT(Vec3::distance(before, hand()), 1e-5f);
    EXPECT_LT(Quat::angle(figure->GetBoneTransform(HumanBone::LeftHand)->rotation(), target->rotation()),
              0.1f);
}

TEST_F(IKTest, LookAtTurnsTheHeadWithinItsClampAndItsWeightStaysInRange) {
    auto* look = figure->gameObject().addComponent<LookAtIK>();
    look->target = target;
    target->setPosition({2, 1.6f, 0}); // to the right of a figure facing +z
    // NaN fails every comparison, so it can slip through a clamp built from simple comparisons.
    // The two range checks below would fail on it as well, which makes them catch that case.
    for (float bad : {-3.0f, 7.0f, std::numeric_limits<float>::quiet_NaN()}) {
        look->SetLookAtWeight(bad);
        EXPECT_GE(look->weight(), 0);
        EXPECT_LE(look->weight(), 1);
    }
    look->SetLookAtWeight(1);
    frames(1);
    Transform* head = figure->GetBoneTransform(HumanBone::Head);
    Vec3 facing = head->rotation() * Vec3::forward();
    // The target is a quarter turn away, but the clamp may stop the head earlier. An x above 0.5
    // means it turned by more than 30 degrees.
    EXPECT_GT(facing.x, 0.5f) << "turned toward the target";
    look->SetLookAtWeight(0);
    frames(1);
    EXPECT_LT(Quat::angle(head->rotation(), Quat::identity()), 1e-3f)
        << "weight 0 gives the animated pose back";
}

TEST(TwoBoneIKMath, FromToHandlesOppositeAndEqualDirections) {
    struct Case {
        Vec3 from, to;
    };
    // Opposite directions have a zero cross product and so give no axis to turn about; one must be
    // chosen. Two such pairs on different axes are tried, because a single fixed axis could be
    // parallel to one of them. The pair of lengths 2 and 1 shows that only direction matters.
    for (Case c : {Case{{1, 0, 0}, {0, 1, 0}}, Case{{0, 0, 1}, {0, 0, -1}}, Case{{0, 2, 0}, {0, 1, 0}},
                   Case{{1, 0, 0}, {-1, 0, 0}}}) {
        Vec3 turned = TwoBoneIK::fromTo(c.from, c.to) * c.from.normalized();
        EXPECT_LT(Vec3::distance(turned, c.to.normalized()), 1e-5f);
    }
}

TEST_F(IKTest, HandPoserCopiesTheFingerPoseWhileEnabled) {
    Transform* handBone = figure->GetBoneTransform(HumanBone::LeftHand);
    GameObject* finger = world.createObject("Index", &handBone->gameObject());
    GameObject* pose = world.createObject("FistPose");
    // The pose is a hierarchy of its own, with a finger of the same name in the same place under
    // its root as the one under the hand.
    GameObject* poseFinger = world.createObject("Index", pose);
    poseFinger->transform().setLocalRotation(Quat::euler(80, 0, 0));
    auto* poser = handBone->gameObject().addComponent<HandPoser>();
    frames(1);
    EXPECT_EQ(Quat::identity(), finger->transform().localRotation()) << "no pose root, no pose";
    poser->poseRoot = &pose->transform();
    frames(1);
    EXPECT_LT(Quat::angle(finger->transform().localRotation(), Quat::euler(80, 0, 0)), 1e-3f);
}

TEST_F(IKTest, GroundingStandsEachFootOnWhatIsBelowIt) {
    engine.get<PhysicsWorld>();
    Transform* leftFoot = figure->GetBoneTransform(HumanBone::LeftFoot);
    Transform* rightFoot = figure->GetBoneTransform(HumanBone::RightFoot);
    // Read before the grounder is added, so this is the height without grounding; both feet are
    // compared with it later.
    const float animatedY = leftFoot->position().y;
    // A step under the left foot only, 0.25 m high; nothing under the right one.
    GameObject* step = world.createObject("Step");
    // The box is 0.25 high and centred at 0.125, so it spans 0 to 0.25 and its top is the height
    // the foot is measured from.
    step->transform().setPosition({leftFoot->position().x, 0.125f, leftFoot->position().z});
    step->addComponent<BoxCollider>()->size = {0.3f, 0.25f, 0.3f};
    auto* ground = figure->gameObject().addComponent<GrounderIK>();
    frames(2);
    EXPECT_NEAR(0.25f + ground->footOffset, leftFoot->position().y, 2e-3f);
    EXPECT_NEAR(animatedY, rightFoot->position().y, 1e-5f) << "no ground in reach, no change";
    // Raising the foot brings it closer to the hip, so the leg has to fold. The figure faces +z,
    // and a positive z means the knee went that way and not backward.
    Vec3 knee = figure->GetBoneTransform(HumanBone::LeftLowerLeg)->position();
    EXPECT_GT(knee.z, 0.03f) << "the knee bends forward";

    ground->weight = 0;
    frames(1);
    EXPECT_NEAR(animatedY, leftFoot->position().y, 1e-5f) << "weight 0 gives the animated pose back";
}

} // namespace
