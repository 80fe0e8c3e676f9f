/*
 * Exercises the triggers that make a character perform an action, and the character's side of the
 * same exchange. A trigger sets the animator's parameters, fires start and end events, may turn on
 * hand IK and may hold the character at a mark for half a second. The performer remembers its
 * current trigger, so starting another one first ends the one before. SetUp builds one character
 * with two triggers that write their events to a shared list, which the tests compare for content
 * and order. One test builds a second character for the AI variant, which picks its action by
 * number.
 */
#include "../core/GameSceneFixture.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ik/FullBodyIK.h"
#include "game/characters/AIActionTrigger.h"
#include "game/characters/ActionTrigger.h"
#include "game/characters/HumanoidAIBehaviour.h"
#include "game/characters/HumanoidBehavior.h"
#include "game/characters/StateIK.h"

#include "tests/support/FigureFixture.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

// Controller with the states the actions name, the "none" state and the two parameters.
std::shared_ptr<AnimatorController> actionController(Engine& engine, const test_support::TempDir& dir) {
    animation_test::Figure().write(dir / "models/figure.glb");
    // The figure is written and the root set before the parse, because the controller names its
    // clip file by a path relative to that root.
    engine.get<AssetCache>().setRoot(dir.path());
    nlohmann::json doc = {
        {"clips", {"models/figure.glb"}},
        {"parameters",
         {{{"name", "Action"}, {"type", "bool"}},
          {{"name", "ActionID"}, {"type", "int"}},
          {{"name", "StickToGround"}, {"type", "bool"}}}},
        {"layers",
         {{{"name", "Base"},
           {"states",
            {{{"name", "none"}, {"clip", "Idle"}},
             {{"name", "Talk"},
              {"clip", "Walk"},
              {"hooks", {{{"type", "m_AnimatorSetBool"}, {"BoolEnterValue", true}, {"BoolUpdate", true}}}}},
             {{"name", "Wave"}, {"clip", "Idle"}}}}}}}};
    Diagnostics diagnostics;
    auto controller = AnimatorController::parse(doc, "test.controller.json", engine.get<AssetCache>(),
                                                engine.types(), diagnostics);
    EXPECT_TRUE(controller);
    return controller;
}

struct ActionTriggerTest : gametest::GameSceneFixture {
    test_support::TempDir content;
    HumanoidBehavior* dealer = nullptr;
    Animator* dealerAnimator = nullptr;
    ActionTrigger* talk = nullptr;
    ActionTrigger* wave = nullptr;
    GameObject* mark = nullptr;
    StateIK* ik = nullptr;
    FullBodyIK* body = nullptr;
    std::vector<std::string> events;

    void SetUp() override {
        build();
        GameObject* character = world.createObject("Dealer");
        dealerAnimator = character->addComponent<Animator>();
        dealerAnimator->controller = actionController(engine, content);
        dealer = character->addComponent<HumanoidBehavior>();
        body = character->addComponent<FullBodyIK>();
        ik = character->addComponent<StateIK>();
        ik->Body = body;
        ik->LeftHand = &world.createObject("Handshake")->transform();
        mark = world.createObject("Mark");
        mark->transform().setPosition({4, 0, 2});
        talk = make("Talk", "Talk");
        wave = make("Wave", "Wave");
        // One frame lets the new components start up. The list is emptied after it, so each test
        // sees only the events it causes itself.
        frames(1);
        events.clear();
    }
    ActionTrigger* make(const char* name, const char* state) {
        auto* t = world.createObject(name)->addComponent<ActionTrigger>();
        t->ActionToPerform = state;
        t->Behavior = dealer;
        // The listeners take their own copy of the name and so do not depend on the caller's
        // pointer staying valid.
        std::string n = name;
        t->OnActionStart.addListener([this, n] { events.push_back(n + " start"); });
        t->OnActionEnd.addListener([this, n] { events.push_back(n + " end"); });
        return t;
    }
    // Playing the state or fading into it.
    bool inState(std::string_view name) {
        return dealerAnimator->currentStateName() == name || dealerAnimator->nextStateName() == name;
    }
};

TEST_F(ActionTriggerTest, SecondTriggerEndsTheFirstBeforeStarting) {
    talk->SetAction();
    EXPECT_TRUE(dealerAnimator->GetBool("Action"));
    // Cleared by hand, so that the true value read after the second trigger can only have been set
    // by that trigger.
    dealerAnimator->SetBool("Action", false);
    wave->SetAction();
    EXPECT_EQ((std::vector<std::string>{"Talk start", "Talk end", "Wave start"}), events);
    EXPECT_TRUE(dealerAnimator->GetBool("Action"));
    EXPECT_EQ("Wave", dealer->ActionPerforming);
    EXPECT_EQ(wave, dealer->CurrentTrigger.get());
}

TEST_F(ActionTriggerTest, SameTriggerAgainEndsAndRestartsIt) {
    talk->Ik = ik;
    talk->TeleportPosition = &mark->transform();
    talk->SetAction();
    frames(10);
    // Ten frames at 60 a second are about 0.17 seconds: the timer has moved, but the half-second
    // hold is not yet over.
    EXPECT_GT(talk->timer, 0.1f);
    talk->SetAction();
    EXPECT_EQ((std::vector<std::string>{"Talk start", "Talk end", "Talk start"}), events);
    // No frame runs between the restart and this check, so the timer must be exactly 0.
    EXPECT_EQ(0, talk->timer) << "the hold restarts from 0";
    EXPECT_FLOAT_EQ(1, body->leftHand.positionWeight) << "hands back on after going off";
}

TEST_F(ActionTriggerTest, StopActionOnlyEventsLeavesTheAnimatorInTheAction) {
    talk->Ik = ik;
    talk->SetAction();
    frames(5);
    // With true, the end event fires and the hands are released, but the animator keeps its
    // parameter and state. With false, as in the next test, "Action" is cleared as well.
    talk->StopAction(true);
    EXPECT_TRUE(dealerAnimator->GetBool("Action"));
    EXPECT_TRUE(inState("Talk"));
    EXPECT_FLOAT_EQ(0, body->leftHand.positionWeight);
    EXPECT_EQ((std::vector<std::string>{"Talk start", "Talk end"}), events);
}

TEST_F(ActionTriggerTest, StopActionDuringAHoldKeepsHoldingUntilItsTime) {
    talk->TeleportPosition = &mark->transform();
    talk->SetAction();
    // Six frames use up 0.1 of the 0.5 seconds, so the stop falls well inside the hold.
    frames(6);
    talk->StopAction(false);
    EXPECT_FALSE(dealerAnimator->GetBool("Action"));
    // Moves the character off the mark. Only a hold that is still running can bring it back to {4,
    // 0, 2} in the next frame.
    dealer->transform().setPosition({0, 0, 0});
    frames(1);
    EXPECT_TRUE(inState("none"));
    EXPECT_EQ((Vec3{4, 0, 2}), dealer->transform().position()) << "still held";
    until(world.time().time + 0.5);
    EXPECT_TRUE(talk->PositionSet);
    // The same push once the hold has run out: now the character must stay where it is put.
    dealer->transform().setPosition({1, 0, 0});
    frames(3);
    EXPECT_EQ((Vec3{1, 0, 0}), dealer->transform().position()) << "the hold is over";
}

TEST_F(ActionTriggerTest, HoldLastsHalfASecondThroughTheTickList) {
    talk->TeleportPosition = &mark->transform();
    talk->SetAction();
    EXPECT_FALSE(talk->PositionSet);
    int heldFrames = 0;
    // PositionSet turns true when the hold ends. The limit of 100 keeps the loop finite if it
    // never does.
    while (!talk->PositionSet && heldFrames < 100) {
        // Pushed away before each frame, so the mark must be written again every time, the last
        // held frame included.
        dealer->transform().setPosition({9, 9, 9});
        frames(1);
        ++heldFrames;
        EXPECT_EQ((Vec3{4, 0, 2}), dealer->transform().position());
    }
    // 30 frames of 1/60 second make the half second.
    EXPECT_EQ(30, heldFrames);
}

TEST_F(ActionTriggerTest, DefaultStateWithoutDefaultActionLeavesTheActionRunning) {
    wave->SetAction();
    // With no default action set, this neither ends the running action nor fires an event. Once
    // one is set, the same call switches to it.
    dealer->SetDefaultState();
    EXPECT_EQ("Wave", dealer->ActionPerforming);
    EXPECT_EQ((std::vector<std::string>{"Wave start"}), events);
    dealer->DefaultAction = talk;
    dealer->SetDefaultState();
    EXPECT_EQ("Talk", dealer->ActionPerforming);
}

TEST_F(ActionTriggerTest, TriggerWithoutPerformerIsRefused) {
    ActionTrigger* orphan = world.createObject("Orphan")->addComponent<ActionTrigger>();
    orphan->SetAction();
    // The call must return and log its reason instead of using the unset performer.
    EXPECT_TRUE(log.contains("ActionTrigger: Behavior is not set, so the action cannot start"));
}

TEST_F(ActionTriggerTest, AiPerformerFindsTheAnimatorOnAChildAndSetsTheActionId) {
    GameObject* student = world.createObject("Student");
    GameObject* model = world.createObject("Model", student);
    auto* childAnimator = model->addComponent<Animator>();
    childAnimator->controller = actionController(engine, content);
    auto* ai = student->addComponent<HumanoidAIBehaviour>();
    auto* sleep = world.createObject("Sleep")->addComponent<AIActionTrigger>();
    sleep->ActionToPerform = AIActions::Sleeping;
    sleep->Behavior = ai;
    auto* looks = world.createObject("Looks")->addComponent<AIActionTrigger>();
    looks->ActionToPerform = AIActions::LooksAround;
    looks->Behavior = ai;
    int sleepEnds = 0;
    sleep->OnActionEnd.addListener([&] { ++sleepEnds; });
    // Set before the first frame, which is when the performer finds its animator and starts its
    // default action; the test never calls SetAction on this trigger.
    ai->DefaultAction = sleep;
    frames(1);
    EXPECT_EQ(childAnimator, ai->m_Animator.get());
    EXPECT_EQ(2, childAnimator->GetInteger("ActionID"));
    EXPECT_TRUE(childAnimator->GetBool("Action"));
    looks->SetAction();
    EXPECT_EQ(1, sleepEnds);
    // The AI variant chooses by the integer "ActionID": 2 for Sleeping above, 1 for LooksAround
    // here.
    EXPECT_EQ(1, childAnimator->GetInteger("ActionID"));
    looks->StopAction(false);
    EXPECT_FALSE(childAnimator->GetBool("Action"));
    // Stopping clears the animator's flag but not the record of the last action, so
    // ActionPerforming alone does not tell whether an action is still running.
    EXPECT_EQ(AIActions::LooksAround, ai->ActionPerforming);
}

TEST_F(ActionTriggerTest, LookAtTurnsAboutTheVerticalOnly) {
    GameObject* target = world.createObject("Target");
    // The target lies 10 along x and 5 up. Looking straight at it from the origin would give a
    // forward of about (0.89, 0.45, 0); turning about the vertical alone gives (1, 0, 0).
    target->transform().setPosition({10, 5, 0});
    // Ten seconds of frames, because the turn closes in gradually and the tolerance on x is tight.
    for (int i = 0; i < 600; ++i) {
        dealer->LookAt(&target->transform(), 5);
        frames(1);
    }
    Vec3 f = dealer->transform().forward();
    EXPECT_NEAR(1, f.x, 1e-3);
    EXPECT_NEAR(0, f.y, 1e-4);
    // There is nothing to compare here: the call passes if it returns with no target.
    dealer->LookAt(nullptr, 5);
}

TEST_F(ActionTriggerTest, StateHookSetsItsBoolOnEnterUpdateAndExit) {
    talk->SetAction();
    // The "Talk" state's hook needs this frame to run. The controller gives it no parameter name,
    // and "StickToGround" is the one it sets.
    frames(1);
    EXPECT_TRUE(dealerAnimator->GetBool("StickToGround"));
    wave->SetAction();
    // Half a second gives the change to "Wave" time to finish, so that the exit half of the hook
    // has run.
    frames(30);
    EXPECT_FALSE(dealerAnimator->GetBool("StickToGround")) << "left the state";
}

} // namespace
