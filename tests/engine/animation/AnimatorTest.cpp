/*
 * Plays a small generated figure through its animator and checks states, parameters, hooks,
 * events, root motion, layers and blending by what they do to the objects. A test makes a
 * character, sets parameters or calls Play and CrossFade, steps the world, then reads state names,
 * node rotations and positions. Frame counts matter throughout: the default step is 1/60 s, Walk
 * lasts 1 s and Idle 2 s, so 60 frames are one loop of Walk and half a loop of Idle. The later
 * tests also cover the objects, colliders and skinning that come from the model, and the order of
 * animation within a frame.
 */
#include "AnimatorTestFixture.h"

#include "engine/animation/SkinnedMesh.h"
#include "engine/content/ObjectCloner.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene3d/MeshRenderer.h"

#include <cmath>

using namespace engine;
using namespace animation_test;

namespace {

TEST_F(AnimatorTest, BoolTransitionReachesItsStateAfterTheCrossFade) {
    Animator* a = character();
    frames(3);
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->SetBool("Moving", true);
    int n = 0;
    // The limit of 100 frames ends the loop if the transition never completes; the count of 15
    // then fails instead of the test hanging.
    while (a->currentStateName() != "Walk" && n < 100) {
        frames(1);
        ++n;
        if (a->currentStateName() != "Walk") {
            // During the fade the state being left stays the current one and the target is
            // reported as the next. The name changes only when the fade ends.
            EXPECT_TRUE(a->isInTransition());
            EXPECT_EQ(a->nextStateName(), "Walk");
        }
    }
    // A 0.25 s cross-fade at 60 frames per second: 15 frames.
    EXPECT_EQ(n, 15);
    EXPECT_FALSE(a->isInTransition());
    a->SetBool("Moving", false);
    frames(15);
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, TriggerTakesTheAnyStateTransitionOnceAndIsConsumed) {
    Animator* a = character();
    frames(1);
    a->SetTrigger("Jump");
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Grounded") << "a zero-length transition switches at once";
    // Going back to Idle gives the any-state transition another chance. If the trigger were still
    // set, the two frames below would lead to Grounded again.
    a->Play("Idle");
    frames(2);
    EXPECT_EQ(a->currentStateName(), "Idle") << "the trigger was used up";
}

TEST_F(AnimatorTest, DampedSetFloatFollowsTheCriticallyDampedCurve) {
    // From 0 toward 1 with damp time T the closed form is 1 - (1 + w t) e^(-w t), w = 2 / T.
    const float damp = 0.1f, omega = 2 / damp;
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144}) {
        Animator* a = character();
        frames(1);
        float t = 0, worst = 0;
        while (t < 0.5f) {
            // No frame is stepped in this loop. The damped value moves by the call itself, using
            // the dt passed in.
            a->SetFloat("Forward", 1, damp, dt);
            t += dt;
            // With T = 0.1 the factor w is 20. At t = 0.1 the curve is at 1 - 3 e^-2, about 0.59,
            // and at t = 0.5 it is within 0.001 of the target.
            float expected = 1 - (1 + omega * t) * std::exp(-omega * t);
            worst = std::max(worst, std::fabs(a->GetFloat("Forward") - expected));
        }
        // The same limit holds for steps of 1/30, 1/60 and 1/144 s, so the damping must not depend
        // on the frame rate.
        EXPECT_LT(worst, 0.01f) << "dt " << dt;
        EXPECT_NEAR(a->GetFloat("Forward"), 1, 0.01f) << "dt " << dt;
        a->SetFloat("Forward", 0.25f);
        EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 0.25f) << "undamped set";
        world.destroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimatorTest, CrossFadeAndPlayFindTheFirstLayerWithTheState) {
    Animator* a = character();
    frames(1);
    // The fade length is in seconds: 0.2 s is the 12 frames stepped below. Taken as a share of
    // Idle's 2 s it would need 24.
    a->CrossFade("Walk", 0.2f);
    EXPECT_TRUE(a->isInTransition(0));
    EXPECT_EQ(a->nextStateName(0), "Walk");
    frames(12);
    EXPECT_EQ(a->currentStateName(0), "Walk");

    // No layer is given, so the layers are searched in order. The base layer has no Wave, and its
    // own state must be left alone.
    a->CrossFade("Wave", 0.1f);
    EXPECT_EQ(a->nextStateName(1), "Wave") << "only the upper layer has Wave";
    EXPECT_EQ(a->currentStateName(0), "Walk");

    // Layer -1 asks for the same search, and 0.5 starts the state halfway through. Both take
    // effect without a frame being stepped.
    a->Play("Idle", -1, 0.5f);
    EXPECT_EQ(a->currentStateName(0), "Idle");
    EXPECT_FLOAT_EQ(a->normalizedTime(0), 0.5f);

    a->Play("NoSuchState");
    a->CrossFade("NoSuchState", 0.1f);
    EXPECT_EQ(a->currentStateName(0), "Idle");
    // Play and CrossFade both asked for the missing state, and together they leave one message.
    EXPECT_EQ(logged("no state \"NoSuchState\""), 1u) << "reported once";
}

TEST_F(AnimatorTest, ParameterMistakesAreReportedOnceAndChangeNothing) {
    Animator* a = character();
    // The mistakes are repeated over three frames so that a message per call or per frame would
    // show up as a count of 3.
    for (int i = 0; i < 3; ++i) {
        a->SetFloat("Speed", 1);
        a->SetFloat("Moving", 1);
        frames(1);
    }
    EXPECT_EQ(logged("SetFloat: no parameter \"Speed\""), 1u);
    EXPECT_EQ(logged("SetFloat: parameter \"Moving\" is a bool, not a float"), 1u);
    // Writing a float to a bool parameter must not turn it on. If it did, the character would also
    // have begun to leave Idle.
    EXPECT_FALSE(a->GetBool("Moving"));
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, StateHookIsEnteredUpdatedAndExitedInOrder) {
    Animator* a = character();
    auto* hook = a->getComponent<RecordingHook>();
    ASSERT_TRUE(hook);
    EXPECT_EQ(hook->label, "idle") << "fields come from the controller file";
    frames(3);
    a->SetBool("Moving", true);
    // The fade takes 15 of these 30 frames. The other 15 run after Idle has been left and would
    // expose an update that comes too late.
    frames(30);
    const auto& calls = hook->calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "enter:Idle");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "enter:Idle"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "exit:Idle"), 1);
    // The exit belongs to the end of the cross-fade, not its start, so it follows the last of the
    // updates.
    EXPECT_EQ(calls.back(), "exit:Idle") << "no update after the state was left";
    // Updates run through the cross-fade: 3 frames before and 15 during it.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "update:Idle"), 18);

    // Each animator gets hooks of its own.
    Animator* other = character();
    EXPECT_NE(other->getComponent<RecordingHook>(), hook);
}

// A step of 1/60 s reaches an event almost exactly, while 0.3 s jumps over it, for instance from
// 0.9 to 1.2 s across the end of a loop. Both must give the same counts, so events have to be
// found in the stretch of time a frame covers.
TEST_F(AnimatorTest, AnimationEventsFireOncePerLoopWhateverTheFrameRate) {
    for (float dt : {1.0f / 60, 0.3f}) {
        Animator* a = character();
        // Walk returns to Idle when Moving is false, so the parameter is set before Play to keep
        // the character walking.
        a->SetBool("Moving", true);
        a->Play("Walk");
        // Both step sizes cover 3 s, which is three loops of Walk: 180 frames of 1/60 s or 10
        // frames of 0.3 s.
        int n = static_cast<int>(std::lround(3.0f / dt));
        frames(n, dt);
        auto* counter = a->getComponent<StepCounter>();
        EXPECT_EQ(counter->steps, 3) << "dt " << dt;
        EXPECT_EQ(counter->heavy, 2 * 3)
            << "an event at 0 fires at the start of each loop, with its argument";
        world.destroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimatorTest, RootMotionMovesTheCharacterTheClipsDistance) {
    Animator* a = character();
    a->SetBool("Moving", true);
    a->Play("Walk");
    // These 60 frames are one full loop of Walk, so the object should have covered the clip's
    // whole distance.
    frames(60);
    Vec3 p = a->transform().position();
    EXPECT_NEAR(p.z, Figure::WalkDistance, 1e-3f);
    EXPECT_NEAR(p.x, 0, 1e-4f);
    // The hips stay over the object: the motion was taken out of the pose.
    EXPECT_NEAR(node(*a, "Hips").localPosition().z, 0, 1e-4f);
    EXPECT_NEAR(node(*a, "Hips").localPosition().y, 1, 1e-4f);

    // Turned a quarter to the right, it walks along +x.
    Animator* turned = character();
    // The clip moves along its own z. The object's rotation has to be applied to that motion, or
    // the character would slide sideways.
    turned->transform().setRotation(Quat::euler(0, 90, 0));
    turned->SetBool("Moving", true);
    turned->Play("Walk");
    // Two loops are played to cross the point where the clip starts over. The jump back to its
    // first frame must not be taken for movement.
    frames(120);
    EXPECT_NEAR(turned->transform().position().x, 2 * Figure::WalkDistance, 2e-3f);
    EXPECT_NEAR(turned->transform().position().z, 0, 1e-3f);
}

TEST_F(AnimatorTest, RootMotionGoesToTheComponentThatTakesIt) {
    Animator* a = character();
    // With this component on the object the animator hands the motion over, once a frame, and does
    // not move the object itself.
    auto* taker = a->gameObject().addComponent<MoveTaker>();
    a->SetBool("Moving", true);
    a->Play("Walk");
    frames(30);
    EXPECT_EQ(taker->calls, 30);
    // Thirty frames are half a loop of Walk, hence half its distance.
    EXPECT_NEAR(taker->total.z, Figure::WalkDistance / 2, 1e-3f);
    EXPECT_NEAR(a->transform().position().z, 0, 1e-6f) << "the handler decides what moves";

    // Without a handler and with root motion off, the hips walk away in the pose.
    Animator* b = character();
    // With root motion off, the movement stays in the pose. The time is again half a loop, before
    // the clip starts over and takes the hips back.
    b->applyRootMotion = false;
    b->SetBool("Moving", true);
    b->Play("Walk");
    frames(30);
    EXPECT_NEAR(b->transform().position().z, 0, 1e-6f);
    EXPECT_NEAR(node(*b, "Hips").localPosition().z, Figure::WalkDistance / 2, 1e-3f);
    // The delta is zero as well, so code reading it does not move the object a second time.
    EXPECT_EQ(b->deltaPosition(), Vec3{});
}

TEST_F(AnimatorTest, ControllerCanBeRemovedAndGivenBack) {
    Animator* a = character();
    a->SetBool("Moving", true);
    // Long enough for the 15 frames of the cross-fade, so Walk is the current state when the
    // controller is taken away.
    frames(20);
    ASSERT_EQ(a->currentStateName(), "Walk");
    auto saved = a->controller;
    a->controller = nullptr;
    Transform& spine = node(*a, "Spine");
    // The spine is turned by hand. If the animator still wrote a pose without its controller, this
    // rotation would be lost in the frames below.
    spine.setLocalRotation(Quat::euler(0, 0, 45));
    a->SetFloat("Forward", 1); // ignored without a controller, and not reported
    frames(5);
    EXPECT_NEAR(spine.localEulerAngles().z, 45, 1e-3f) << "a timeline alone poses the character";
    EXPECT_EQ(a->currentStateName(), "");
    EXPECT_EQ(logged("SetFloat"), 0u);

    a->controller = saved;
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Idle") << "starts again from the default state";
    // The clip has taken the spine back from 45 degrees. Idle turns it by 10 degrees in its first
    // 60 frames, so one frame accounts for only a fraction of the one degree allowed.
    EXPECT_NEAR(Quat::angle(spine.localRotation(), Quat::identity()), 0, 1.0f);
    EXPECT_EQ(a->gameObject().getComponents<RecordingHook>().size(), 1u) << "hooks are kept, not made again";

    // Another controller brings hooks of its own; the old ones go.
    a->controller = controller(R"({"clips": ["models/figure.glb"], "layers": [{"name": "Only",
        "states": [{"name": "Stand", "clip": "Idle", "hooks": [{"type": "RecordingHook", "label": "stand"}]}]}]})",
                               "anim/other.controller.json");
    // The count of hooks must stay at one: the new controller's hook is added and the old
    // controller's hook is removed.
    frames(2);
    auto hooks = a->gameObject().getComponents<RecordingHook>();
    ASSERT_EQ(hooks.size(), 1u);
    EXPECT_EQ(hooks[0]->label, "stand");
    EXPECT_EQ(hooks[0]->calls.front(), "enter:Stand");
    EXPECT_EQ(a->currentStateName(), "Stand");
}

TEST_F(AnimatorTest, AvatarFindsBonesAndCanBeClearedAndSwapped) {
    Animator* a = character();
    EXPECT_EQ(a->GetBoneTransform(HumanBone::Head), nullptr) << "no avatar, no bones";
    // An avatar with no names set finds a bone through the node of the same name, as with Head and
    // LeftFoot here.
    a->avatar = std::make_shared<Avatar>();
    EXPECT_EQ(a->GetBoneTransform(HumanBone::Head), &node(*a, "Head"));
    EXPECT_EQ(a->GetBoneTransform(HumanBone::LeftFoot), &node(*a, "LeftFoot"));
    // A bone the model lacks gives null, so callers have to check the result even when an avatar
    // is set.
    EXPECT_EQ(a->GetBoneTransform(HumanBone::LeftHand), nullptr) << "the figure has no hands";

    auto swapped = std::make_shared<Avatar>();
    swapped->setNodeName(HumanBone::Head, "Spine");
    // A new avatar counts from the next lookup on, without a frame in between. Here the head is
    // looked up under the name Spine.
    a->avatar = swapped;
    EXPECT_EQ(a->GetBoneTransform(HumanBone::Head), &node(*a, "Spine"));
    a->avatar = nullptr;
    EXPECT_EQ(a->GetBoneTransform(HumanBone::Head), nullptr);

    content.write("avatars/bad.avatar.json", R"({"bones": {"Tail": "Spine"}})");
    std::string error;
    EXPECT_FALSE(engine.get<AssetCache>().load<Avatar>("avatars/bad.avatar.json", error));
    EXPECT_NE(error.find("/bones/Tail: \"Tail\" is not a humanoid bone"), std::string::npos) << error;
}

TEST_F(AnimatorTest, SwitchingTheShownModelMovesThePoseToIt) {
    // One animator over two models of which one is shown, sharing one avatar.
    auto* o = world.createObject("Player");
    // The object stays inactive while it is put together, so its parts start only once the models,
    // the controller and the avatar are in place.
    o->setActive(false);
    std::string error;
    auto model = engine.get<AssetCache>().load<ModelAsset>("models/figure.glb", error);
    GameObject* shown[2];
    for (int i = 0; i < 2; ++i) {
        shown[i] = world.createObject(i == 0 ? "First" : "Second", o);
        shown[i]->addComponent<ModelInstance>()->model = model;
        // Only the first model starts out shown. The animator sits on the parent and has to find
        // out which of the two to pose.
        shown[i]->setActive(i == 0);
    }
    auto* a = o->addComponent<Animator>();
    a->controller = controller(StandardController);
    a->avatar = std::make_shared<Avatar>();
    o->setActive(true);
    // Gives the angle in degrees between a model's left foot and its rest pose. The index picks
    // the model, so the two can be measured separately.
    auto foot = [&](int i) {
        return Quat::angle(
            shown[i]->getComponent<ModelInstance>()->findNode("LeftFoot")->transform().localRotation(),
            Quat::identity());
    };
    a->SetBool("Moving", true);
    a->Play("Walk");
    frames(40);
    // After 40 frames Walk is two thirds through, where its foot is turned by 30 degrees.
    EXPECT_NEAR(foot(0), 30, 0.1f);

    auto avatar = a->avatar;
    a->avatar = nullptr;
    shown[0]->setActive(false);
    a->avatar = avatar; // the same avatar again: nothing tells the animator but the switch itself
    shown[1]->setActive(true);
    // Starting at 0.6 puts the second model in the same part of the clip, so a single frame is
    // enough to show the 30 degrees.
    a->Play("Walk", 0, 0.6f);
    frames(1);
    EXPECT_NEAR(foot(1), 30, 0.1f) << "the shown model is posed";
    // Bones must be looked up in the model now shown. A transform remembered from the first model
    // would belong to a hidden object.
    EXPECT_EQ(a->GetBoneTransform(HumanBone::Head)->gameObject().isChildOf(*shown[1]), true);
}

TEST_F(AnimatorTest, LayerMaskLimitsTheUpperLayerToItsSubtree) {
    Animator* a = character();
    a->Play("Wave"); // the upper layer plays Walk, masked to the spine; the base stays in Idle
    // At 40 frames Walk would have turned the foot by 30 degrees, as the model switch test
    // measures, so a mask that lets it through could not go unnoticed.
    frames(40);
    EXPECT_EQ(a->currentStateName(1), "Wave");
    EXPECT_NEAR(Quat::angle(node(*a, "LeftFoot").localRotation(), Quat::identity()), 0, 1e-3f)
        << "the foot is outside the mask";
    EXPECT_NEAR(a->transform().position().z, 0, 1e-6f) << "only the base layer moves the root";
    // Motion taken from an upper layer must not end up in the hips either.
    EXPECT_NEAR(node(*a, "Hips").localPosition().z, 0, 1e-6f);
}

TEST_F(AnimatorTest, BlendTreeMixesItsClipsByParameter) {
    Animator* a = character();
    a->Play("Grounded");
    // A value of 0.5 weighs Idle and Walk equally, so both the stride and the length of the
    // blended loop are averages.
    a->SetFloat("Forward", 0.5f);
    frames(60);
    // Half of Walk's distance over one length of the blended state.
    float length = 0.5f * Figure::IdleLength + 0.5f * Figure::WalkLength;
    // The blended loop lasts 0.5 * 2 + 0.5 * 1 = 1.5 s. One second is two thirds of it, and two
    // thirds of half of Walk's distance is one third of that distance.
    EXPECT_NEAR(a->transform().position().z, 0.5f * Figure::WalkDistance / length, 2e-3f);
}

TEST_F(AnimatorTest, TwoDimensionalBlendMixesTheNearestChildren) {
    // Distance walked in one second at each point of a Turn/Forward plane with
    // Idle at the centre, Walk ahead and a turned-off Walk to either side.
    struct Case {
        float turn, forward, distance;
    };
    // Halfway between Idle and Walk the result should equal the one-dimensional blend above, a
    // third of Walk's distance in one second.
    const float idleAndWalk =
        0.5f * Figure::WalkDistance / (0.5f * Figure::IdleLength + 0.5f * Figure::WalkLength);
    // The points are Walk itself, the centre, and midway between them. The children at either side
    // stand still, so weight going to them at the third point would shorten the distance.
    const Case cases[] = {{0, 1, Figure::WalkDistance}, {0, 0, 0}, {0, 0.5f, idleAndWalk}};
    for (const Case& c : cases) {
        Animator* a = character(R"({"clips": ["models/figure.glb"],
          "parameters": [{"name": "Turn", "type": "float"}, {"name": "Forward", "type": "float"}],
          "layers": [{"name": "Base", "states": [{"name": "Grounded", "blendTree": {"type": "2D",
            "parameters": ["Turn", "Forward"], "children": [
              {"clip": "Idle", "position": [0, 0]}, {"clip": "Walk", "position": [0, 1]},
              {"clip": "Idle", "position": [-1, 0]}, {"clip": "Idle", "position": [1, 0]}]}}]}]})");
        a->SetFloat("Turn", c.turn);
        a->SetFloat("Forward", c.forward);
        frames(60);
        EXPECT_NEAR(a->transform().position().z, c.distance, 3e-3f) << c.turn << ", " << c.forward;
        world.destroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimatorTest, ModelNodesBecomeObjectsAndSkinningFollowsThePose) {
    Animator* a = character();
    auto* model = a->getComponent<ModelInstance>();
    GameObject* door = model->findNode("Door");
    ASSERT_TRUE(door);
    ASSERT_TRUE(door->getComponent<MeshRenderer>());
    EXPECT_TRUE(door->getComponent<MeshRenderer>()->modelMesh);
    EXPECT_FALSE(model->findNode("COL_Box_Wall")->getComponent<MeshRenderer>()) << "colliders are not drawn";

    auto* wall = model->findNode("COL_Box_Wall")->getComponent<BoxCollider>();
    ASSERT_TRUE(wall) << "the collider node has a box fitted to its mesh";
    EXPECT_NEAR(wall->size.y, 1, 1e-5f);

    GameObject* body = model->findNode("Body");
    ASSERT_TRUE(body && body->getComponent<SkinnedMesh>());
    auto saved = a->controller;
    // Without a controller the figure rests, and nothing overwrites the spine when it is moved by
    // hand below.
    a->controller = nullptr;
    frames(1);
    // This is a reference to the renderer's own list, so after the next frame it shows the new
    // matrices without being fetched again.
    const auto& joints = body->getComponent<MeshRenderer>()->skinJoints;
    ASSERT_EQ(joints.size(), 5u);
    // At rest every joint matrix is the identity.
    Vec3 p = joints[1].transformPoint({0.3f, 1.3f, 0});
    EXPECT_NEAR(p.x, 0.3f, 1e-4f);
    EXPECT_NEAR(p.y, 1.3f, 1e-4f);
    // The point at 1.3 ends up at 1.5, a rise of 0.2: the spine rests 0.3 above its parent and is
    // now at 0.5.
    node(*a, "Spine").setLocalPosition({0, 0.5f, 0});
    frames(1);
    EXPECT_NEAR(joints[1].transformPoint({0, 1.3f, 0}).y, 1.5f, 1e-4f);
    EXPECT_NEAR(joints[2].transformPoint({0, 1.6f, 0}).y, 1.8f, 1e-4f) << "the head rides on the spine";

    // A copy takes the copied nodes over instead of building them again.
    a->controller = saved;
    // The controller is back before the copy is made, so the copy has states to enter and its hook
    // can be called in the next frame.
    GameObject* copy = instantiate(a->gameObject());
    frames(1);
    int figures = 0, shadows = 0;
    // One pass only: t becomes null at the end, so just the copy's direct children are counted.
    // That is the level at which a second figure or shadow would appear.
    for (Transform* t = &copy->transform(); t;) {
        for (size_t i = 0; i < t->childCount(); ++i) {
            if (t->child(i)->gameObject().name() == "Figure") ++figures;
            if (t->child(i)->gameObject().name() == "ContactShadow") ++shadows;
        }
        t = nullptr;
    }
    EXPECT_EQ(figures, 1);
    EXPECT_EQ(shadows, 1) << "the copied contact shadow is taken over, not made again";
    EXPECT_TRUE(copy->getComponent<ModelInstance>()->findNode("Door"));
    EXPECT_TRUE(
        copy->getComponent<ModelInstance>()->findNode("Body")->getComponent<MeshRenderer>()->modelMesh);
    EXPECT_EQ(copy->getComponents<RecordingHook>().size(), 1u) << "the copied hook is taken over";
    EXPECT_FALSE(copy->getComponent<RecordingHook>()->calls.empty()) << "and called";
}

TEST_F(AnimatorTest, ColliderNodesStandInThePhysicsWorld) {
    // Every kind of collider node, from the same box mesh.
    Figure figure;
    const char* names[] = {"COL_Sphere_Ball", "COL_Capsule_Post", "COL_Mesh_Rock"};
    double x = 5;
    for (const char* name : names) {
        // The node is copied by value. A reference into the list could dangle once push_back makes
        // the list grow.
        tinygltf::Node n = figure.model.nodes[static_cast<size_t>(figure.node("COL_Box_Wall"))];
        n.name = name;
        // x is mirrored on import: the nodes placed at 5, 8 and 11 in the file stand at -5, -8 and
        // -11 in the engine, where the rays below look for them.
        n.translation = {x, 1, 0};
        x += 3;
        figure.model.nodes.push_back(n);
        // A node also has to be listed in the scene to be part of it. The index is that of the
        // node just added.
        figure.model.scenes[0].nodes.push_back(static_cast<int>(figure.model.nodes.size() - 1));
    }
    // The file has to be rewritten before the character is created, since that is when the model
    // is loaded.
    ASSERT_TRUE(figure.write(content / "models/figure.glb"));
    Animator* a = character();
    auto* model = a->getComponent<ModelInstance>();
    // The shapes are fitted to a box one unit wide, which gives the sphere a radius of 0.5 and the
    // capsule a height of 1.
    EXPECT_NEAR(model->findNode("COL_Sphere_Ball")->getComponent<SphereCollider>()->radius, 0.5f, 1e-5f);
    EXPECT_NEAR(model->findNode("COL_Capsule_Post")->getComponent<CapsuleCollider>()->height, 1, 1e-5f);
    EXPECT_TRUE(model->findNode("COL_Mesh_Rock")->getComponent<MeshCollider>()->sharedMesh);

    // Straight down onto each: the top of its unit box at y = 1.5 (the wall is at engine x = +2).
    auto& physics = engine.get<PhysicsWorld>();
    // No frame has run since the character was made, so the physics world is told where the
    // objects stand before rays are cast.
    physics.syncTransforms();
    for (float at : {2.0f, -5.0f, -8.0f, -11.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(physics.raycast({at, 10, 0}, {0, -1, 0}, hit)) << "x " << at;
        EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f) << "x " << at;
    }
    RaycastHit miss;
    // From y = 10 a ray of length 8.8 ends at y = 1.2, so it reports only something that stands
    // higher than that.
    EXPECT_FALSE(physics.raycast({-2, 10, 0}, {0, -1, 0}, miss, 8.8f)) << "the door has no collider";

    // With its colliders switched off the same model stands in nothing: the
    // scene gives it colliders of its own.
    GameObject* bare = world.createObject("Bare");
    // The collider switch is set while the object is inactive, before its model is built into
    // nodes.
    bare->setActive(false);
    bare->transform().setPosition({0, 0, 20});
    auto* bareModel = bare->addComponent<ModelInstance>();
    bareModel->model = model->model;
    bareModel->colliders = false;
    bare->setActive(true);
    ASSERT_TRUE(bareModel->findNode("COL_Box_Wall"));
    EXPECT_FALSE(bareModel->findNode("COL_Box_Wall")->getComponent<BoxCollider>());
    EXPECT_FALSE(bareModel->findNode("COL_Box_Wall")->getComponent<MeshRenderer>()) << "nor drawn";
    physics.syncTransforms();
    // The ray goes straight through the place of the wall node, 20 units along z from the first
    // figure, and reaches down to y = -10 without a hit.
    EXPECT_FALSE(physics.raycast({2, 10, 20}, {0, -1, 0}, miss, 20));
}

// Parameters set by an update callback are seen by the same frame's evaluation,
// and root motion is delivered before late update.
class FrameOrderProbe : public Component {
public:
    // Set by the test before the first frame. update() and lateUpdate() use it without checking
    // for null.
    Animator* animator = nullptr;
    std::vector<std::string> order;
    void update() override {
        animator->SetBool("Moving", true);
        order.push_back("update");
    }
    // Records whether the fade had already begun when late update ran, which tells if the animator
    // was evaluated in between.
    void lateUpdate() override { order.push_back(animator->isInTransition() ? "late:fading" : "late:still"); }
};

TEST_F(AnimatorTest, EvaluationRunsBetweenUpdateAndLateUpdate) {
    Animator* a = character();
    auto* probe = world.createObject("Probe")->addComponent<FrameOrderProbe>();
    probe->animator = a;
    frames(1);
    // With evaluation before update, or after late update, the second entry would be late:still.
    EXPECT_EQ(probe->order, (std::vector<std::string>{"update", "late:fading"}));
}

} // namespace

namespace {

// Once plays Walk a single time and passes to After at its end. After loops Idle and goes to Gate
// only at the middle of a loop and only while Go is true. Gate plays Walk at double speed. The
// second layer adds Idle on top of the base at half weight.
const char* TimedController = R"({
  "clips": ["models/figure.glb"],
  "parameters": [{"name": "Go", "type": "bool"}],
  "layers": [
    {"name": "Base", "states": [
      {"name": "Once", "clip": "Walk", "loop": false, "transitions": [{"to": "After", "exitTime": 1, "duration": 0}]},
      {"name": "After", "clip": "Idle", "transitions": [
        {"to": "Gate", "exitTime": 0.5, "duration": 0, "conditions": [{"parameter": "Go", "mode": "true"}]}]},
      {"name": "Gate", "clip": "Walk", "speed": 2}]},
    {"name": "Add", "blending": "additive", "weight": 0.5, "states": [{"name": "Sway", "clip": "Idle"}]}
  ]
})";

TEST_F(AnimatorTest, ExitTimesWaitForTheirPointInTheState) {
    Animator* a = character(TimedController);
    // One frame short of Walk's 60, so the exit time of 1 has not been reached.
    frames(59);
    EXPECT_EQ(a->currentStateName(), "Once");
    frames(3);
    EXPECT_EQ(a->currentStateName(), "After") << "a one-shot state leaves once it has played through";

    // After loops every 2 s; at 0.7 of a loop the 0.5 exit point has gone by.
    frames(84);
    // The fraction is taken because normalizedTime keeps counting whole loops.
    EXPECT_NEAR(a->normalizedTime() - std::floor(a->normalizedTime()), 0.7f, 0.02f);
    a->SetBool("Go", true);
    // Thirty frames are a quarter of the 2 s loop, from 0.7 to about 0.95. The condition holds,
    // but no exit point lies in between.
    frames(30);
    EXPECT_EQ(a->currentStateName(), "After") << "waits for the exit point of the next loop";
    // Eighty more frames lead to about 1.6 loops, past the exit point at 1.5.
    frames(80);
    EXPECT_EQ(a->currentStateName(), "Gate");
}

TEST_F(AnimatorTest, SpeedScalesPlaybackAndRootMotion) {
    Animator* a = character(TimedController);
    a->Play("Gate"); // Walk at state speed 2
    a->speed = 1.5f;
    frames(20);
    // The state's speed of 2 and the animator's 1.5 multiply to 3. Over 20 frames, a third of a
    // second, that is exactly one length of Walk.
    EXPECT_NEAR(a->transform().position().z, Figure::WalkDistance * 3 * 20 / 60, 2e-3f);
    EXPECT_NEAR(a->normalizedTime(), 3.0f * 20 / 60, 1e-3f);
}

TEST_F(AnimatorTest, AdditiveLayerAddsItsChangeFromTheFirstFrame) {
    Animator* a = character(TimedController);
    a->Play("After");
    frames(60); // Idle at half its length: the spine has turned 10 degrees
    // The base plays Idle too (10 degrees); the additive layer adds half of its 10 degrees.
    EXPECT_NEAR(Quat::angle(node(*a, "Spine").localRotation(), Quat::identity()), 15, 0.1f);
    // With no weight on the additive layer only the base is left. After 61 frames its spine stands
    // at about 10.17 degrees, which is why the tolerance is wider here.
    a->setLayerWeight(1, 0);
    frames(1);
    EXPECT_NEAR(Quat::angle(node(*a, "Spine").localRotation(), Quat::identity()), 10, 0.2f);
}

// Hiding a model switches off what the model put in (its nodes and the soft shadow a
// skinned model stands on) and nothing else.
TEST_F(AnimatorTest, AModelIsHiddenAndShownWithoutTouchingItsObjectOrOtherChildren) {
    Animator* a = character();
    // This child does not come from the model, so hiding the model must leave it switched on.
    GameObject* prop = world.createObject("Prop", &a->gameObject());
    auto* model = a->gameObject().getComponent<ModelInstance>();
    Transform& hips = node(*a, "Hips");
    Transform& spine = node(*a, "Spine");
    GameObject* shadow = world.findByPath("/" + a->gameObject().name() + "/ContactShadow");
    ASSERT_NE(shadow, nullptr);
    auto* shade = shadow->getComponent<MeshRenderer>();
    ASSERT_NE(shade, nullptr);
    EXPECT_TRUE(shade->shade);
    EXPECT_FALSE(shade->castShadows);
    EXPECT_EQ(shade->shape, MeshShape::ContactShadow);
    // Hiding comes twice, to show that making the model visible in between leaves it in a state
    // that can be hidden again.
    for (bool visible : {false, true, false}) {
        model->SetVisible(visible);
        EXPECT_EQ(visible, shadow->activeSelf()) << visible;
        EXPECT_EQ(visible, hips.gameObject().activeInHierarchy()) << visible;
        // The spine keeps its own switch and is hidden through its parent. Any switch set below
        // the top nodes is therefore not overwritten when the model is shown again.
        EXPECT_TRUE(spine.gameObject().activeSelf()) << "only the top nodes are switched";
        EXPECT_TRUE(prop->activeSelf());
        EXPECT_TRUE(a->gameObject().activeSelf());
    }
}

} // namespace
