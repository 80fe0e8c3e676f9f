#pragma once

#include "engine/animation/StateHook.h"
#include "engine/core/Object.h"
#include "engine/navigation/NavMeshAgent.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class runChase;

// Idle state of a chasing student: starts the run once the player is near.
class idleFSM : public engine::StateHook {
public:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<runChase> runChaseS;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                      int layerIndex) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                       int layerIndex) override;

    static void registerType(engine::TypeRegistry& registry);
};

// Run state: shuttles between the student's spot and its start until the
// player comes within reach, then stops the student facing the player.
class runFSM : public engine::StateHook {
public:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<runChase> runChaseS;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                      int layerIndex) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                       int layerIndex) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                     int layerIndex) override;

    static void registerType(engine::TypeRegistry& registry);
};

// Sorry state: the player turns to face the caught student.
class sorryFSM : public engine::StateHook {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                      int layerIndex) override;

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
