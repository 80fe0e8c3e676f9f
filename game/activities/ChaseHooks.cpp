/*
 * Drives a chase from the animator's states. On entry the idle and run hooks find the agent and
 * its runChase, which holds the player, the destination and the start position they share. Idle
 * sets isRunning when the player is near; run steers the agent and clears the flag when the player
 * is close. The sorry hook finds the runChase by itself and turns the player once.
 */
#include "game/activities/ChaseHooks.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/activities/runChase.h"

namespace game {

namespace {

// The agent on the animator's object or its nearest ancestor with one, and the
// chase data beside it; a hook without them is reported once per entry.
template <class Hook> void findChase(Hook& hook, engine::Animator& animator) {
    hook.agent = animator.gameObject().template getComponentInParent<engine::NavMeshAgent>();
    // The chase data is taken from the agent's own object, so an assigned runChaseS means that an
    // agent was found too. The hooks rely on this and test only runChaseS before they use agent.
    hook.runChaseS = hook.agent.assigned() ? hook.agent->template getComponent<runChase>() : nullptr;
    if (!hook.runChaseS.assigned())
        hook.log().error("A chase state hook needs a NavMeshAgent with a runChase on its object or above it",
                         &animator.gameObject());
}

float distanceTo(const engine::Animator& animator, const engine::Ref<engine::GameObject>& other) {
    return engine::Vec3::distance(animator.transform().position(), other->transform().position());
}

} // namespace

void idleFSM::registerType(engine::TypeRegistry& registry) {
    registry.add<idleFSM, engine::StateHook>("idleFSM");
}

void idleFSM::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    findChase(*this, animator);
}

void idleFSM::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (!runChaseS.assigned() || !runChaseS->player.assigned()) return;
    // The limit is strict: at 9.9 units the run starts, at exactly 10 the student stays idle.
    if (distanceTo(animator, runChaseS->player) < 10) animator.SetBool("isRunning", true);
}

void runFSM::registerType(engine::TypeRegistry& registry) {
    registry.add<runFSM, engine::StateHook>("runFSM");
}

void runFSM::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    findChase(*this, animator);
    if (runChaseS.assigned() && runChaseS->destination.assigned())
        agent->setDestination(runChaseS->destination->transform().position());
}

void runFSM::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (!runChaseS.assigned() || !runChaseS->player.assigned() || !runChaseS->destination.assigned()) return;
    const engine::Vec3 s = animator.transform().position();
    // The player is checked before the shuttle targets. Returning after resetPath keeps the lines
    // below from giving the agent a new destination in the same update.
    if (engine::Vec3::distance(s, runChaseS->player->transform().position()) <= 2) {
        animator.SetBool("isRunning", false);
        agent->resetPath();
        return;
    }
    const engine::Vec3 spot = runChaseS->destination->transform().position();
    // Being within 2 units counts as arrival, so the agent turns round without having to reach the
    // exact point.
    if (engine::Vec3::distance(s, spot) < 2) agent->setDestination(runChaseS->startPos);
    // Checked last, so a student near both heads for its spot.
    if (engine::Vec3::distance(s, runChaseS->startPos) < 2) agent->setDestination(spot);
}

void runFSM::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (!runChaseS.assigned() || !runChaseS->player.assigned()) return;
    engine::Vec3 toPlayer = runChaseS->player->transform().position() - animator.transform().position();
    // A vector of almost no length gives no direction to face, so the old rotation is kept.
    if (toPlayer.length() > 1e-5f) animator.transform().setRotation(engine::Quat::lookRotation(toPlayer));
}

void sorryFSM::registerType(engine::TypeRegistry& registry) {
    registry.add<sorryFSM, engine::StateHook>("sorryFSM");
}

void sorryFSM::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    // This search does not go through an agent, so the hook works on an object that has none.
    runChase* chase = animator.gameObject().getComponentInParent<runChase>();
    if (!chase) {
        log().error("sorryFSM needs a runChase on its object or above it", &animator.gameObject());
        return;
    }
    if (!chase->player.assigned()) return;
    engine::Transform& p = chase->player->transform();
    // Measured from the object that holds the runChase, which may be a parent of the animator's
    // object.
    engine::Vec3 toStudent = chase->transform().position() - p.position();
    if (toStudent.length() > 1e-5f) p.setRotation(engine::Quat::lookRotation(toStudent));
}

} // namespace game
