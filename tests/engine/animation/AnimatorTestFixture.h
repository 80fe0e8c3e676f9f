/*
 * Sets up the engine, world and sample content that the animator tests run against, together with
 * the components through which they observe results. A test can call character() for an animated
 * figure, advance time with frames(), and then read the recorder, the counters, a node's transform
 * or the log. SetUp has to come first, because controllers refer to hook types and event calls by
 * name and the type registry must know those names.
 */
#pragma once

#include "engine/EngineTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/IAnimatorMoveHandler.h"
#include "engine/animation/ModelInstance.h"
#include "engine/animation/StateHook.h"
#include "engine/assets/AssetCache.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

#include "tests/support/FigureFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace animation_test {

// Records every call it gets as "enter:State", "update:State", "exit:State".
class RecordingHook : public engine::StateHook {
public:
    // Filled from the controller's JSON through the field that SetUp registers, so the hook on
    // Idle carries "idle".
    std::string label;
    std::vector<std::string> calls;
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo& s, int) override {
        calls.push_back("enter:" + std::string(s.name));
    }
    void OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& s, int) override {
        calls.push_back("update:" + std::string(s.name));
    }
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo& s, int) override {
        calls.push_back("exit:" + std::string(s.name));
    }
};

// Counts the animation events that call it.
class StepCounter : public engine::Component {
public:
    int steps = 0;
    // Sums the event's argument instead of counting calls: Walk's event passes 2, so three calls
    // leave 6 here.
    int heavy = 0;
    void Footstep() { ++steps; }
    void Heavy(int32_t weight) { heavy += weight; }
};

// Takes the root motion instead of the transform.
class MoveTaker : public engine::Component, public engine::IAnimatorMoveHandler {
public:
    engine::Vec3 total;
    int calls = 0;
    void OnAnimatorMove() override {
        // The animator is looked up on every call, so one must be present whenever this runs.
        total += getComponent<engine::Animator>()->deltaPosition();
        ++calls;
    }
};

// Controller used by most tests: Idle <-> Walk on bool "Moving", a locomotion
// blend tree "Grounded" on "Forward" reached from any state by trigger "Jump",
// and an upper-body layer masked to the spine.
inline const char* StandardController = R"({
  "clips": ["models/figure.glb"],
  "parameters": [
    {"name": "Moving", "type": "bool"},
    {"name": "Forward", "type": "float"},
    {"name": "Jump", "type": "trigger"},
    {"name": "ActionID", "type": "int"}
  ],
  "layers": [
    {"name": "Base", "defaultState": "Idle",
     "states": [
       {"name": "Idle", "clip": "Idle", "hooks": [{"type": "RecordingHook", "label": "idle"}],
        "transitions": [{"to": "Walk", "conditions": [{"parameter": "Moving", "mode": "true"}], "duration": 0.25}]},
       {"name": "Walk", "clip": "Walk",
        "events": [{"time": 0.5, "call": "Footstep"}, {"time": 0, "call": "Heavy", "arg": 2}],
        "transitions": [{"to": "Idle", "conditions": [{"parameter": "Moving", "mode": "false"}], "duration": 0.25}]},
       {"name": "Grounded",
        "blendTree": {"type": "1D", "parameter": "Forward",
                      "children": [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}]}}
     ],
     "anyState": [{"to": "Grounded", "conditions": [{"parameter": "Jump", "mode": "true"}], "duration": 0}]},
    {"name": "Upper", "mask": ["Spine"],
     "states": [{"name": "Rest", "clip": "Idle"}, {"name": "Wave", "clip": "Walk"}]}
  ]
})";

struct AnimatorTest : ::testing::Test {
    // Members are destroyed in reverse order, so the directory outlives the engine whose asset
    // cache reads from it.
    test_support::TempDir content;
    // Must stay above world, whose initialiser calls into it. Being mutable lets the const
    // logged() reach the log.
    mutable engine::Engine engine;
    engine::World& world = engine.world();

    void SetUp() override {
        engine.log().setEcho(false);
        engine::registerEngine(engine);
        // The registered names must match the text in StandardController: the hook type and its
        // "label" field here, the "Footstep" and "Heavy" calls below.
        engine.types()
            .add<RecordingHook, engine::StateHook>("RecordingHook")
            .field("label", &RecordingHook::label);
        engine.types()
            .add<StepCounter>("StepCounter")
            .op("Footstep", &StepCounter::Footstep)
            .op<int32_t>("Heavy", &StepCounter::Heavy);
        engine.types().add<MoveTaker>("MoveTaker");
        // Paths given to the cache are relative to this directory, which is why
        // "models/figure.glb" works both here and inside the controller's "clips".
        engine.get<engine::AssetCache>().setRoot(content.path());
        ASSERT_TRUE(Figure().write(content / "models/figure.glb"));
    }

    std::shared_ptr<engine::AnimatorController>
    controller(const std::string& json, const std::string& path = "anim/test.controller.json") {
        content.write(path, json);
        std::string error;
        // Loads by the same relative path just written. A test that needs two controllers at once
        // should pass a second path, since both would otherwise share one file.
        auto c = engine.get<engine::AssetCache>().load<engine::AnimatorController>(path, error);
        EXPECT_TRUE(c) << error;
        return c;
    }

    // A figure with an animator, built switched off and then switched on, as the loader does.
    engine::Animator* character(const std::string& json = StandardController) {
        auto* o = world.createObject("Character");
        // Model and controller are assigned while the object is inactive, so both are in place
        // when setActive(true) brings the components to life.
        o->setActive(false);
        auto* model = o->addComponent<engine::ModelInstance>();
        std::string error;
        model->model = engine.get<engine::AssetCache>().load<engine::ModelAsset>("models/figure.glb", error);
        EXPECT_TRUE(model->model) << error;
        auto* animator = o->addComponent<engine::Animator>();
        animator->controller = controller(json);
        // Receives the Footstep and Heavy events of the Walk state.
        o->addComponent<StepCounter>();
        o->setActive(true);
        return animator;
    }

    // Log lines that contain `text`.
    size_t logged(const std::string& text) const {
        // Counts lines, not occurrences: a line holding the text twice adds one.
        size_t n = 0;
        for (const auto& line : engine.log().lines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }

    // Steps the world n times by dt seconds; with the default dt, frames(30) advances half a
    // second.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            world.step(dt);
    }

    // The node object of that name below the character.
    static engine::Transform& node(engine::Animator& a, const char* name) {
        engine::Transform* found = nullptr;
        // The search covers the whole world, so isChildOf keeps out nodes of the same name under
        // another character. The first match is kept.
        a.gameObject().world().forEachObject([&](engine::GameObject& o) {
            if (!found && o.name() == name && o.isChildOf(a.gameObject())) found = &o.transform();
        });
        EXPECT_TRUE(found) << name;
        return *found;
    }
};

} // namespace animation_test
