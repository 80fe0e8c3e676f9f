/*
 * Plays a step sound in stages: FootStep checks that the character is moving, StepUnderfoot casts
 * a ray down to find the ground object, and StepFor picks the clip by that object's name. start
 * fetches the animator and the audio source; without a source nothing plays, without an animator
 * the movement check is skipped.
 */
#include "game/characters/FootSteps.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// The probe starts a little above the feet and reaches a little below them.
constexpr float ProbeLift = 0.3f;
// From 0.3 above the feet, a ray of 0.6 ends 0.3 below them.
constexpr float ProbeLength = 0.6f;

bool holdsAny(std::string_view name, const std::vector<std::string>& parts) {
    return std::any_of(parts.begin(), parts.end(), [&](const std::string& part) {
        // An empty part would be found in every name, so it is skipped.
        return !part.empty() && name.find(part) != name.npos;
    });
}
} // namespace

void FootSteps::registerType(engine::TypeRegistry& r) {
    r.add<FootSteps>("FootSteps")
        .field("GrassStep", &FootSteps::GrassStep)
        .field("WoodStep", &FootSteps::WoodStep)
        .field("StoneStep", &FootSteps::StoneStep)
        .field("WoodSurfaces", &FootSteps::WoodSurfaces)
        .field("StoneSurfaces", &FootSteps::StoneSurfaces)
        .field("GroundMask", &FootSteps::GroundMask)
        .field("MinForward", &FootSteps::MinForward)
        .field("Volume", &FootSteps::Volume)
        .op("FootStep", &FootSteps::FootStep);
}

void FootSteps::start() {
    animator_ = getComponent<engine::Animator>();
    source_ = getComponent<engine::AudioSource>();
}

const std::shared_ptr<engine::AudioClip>& FootSteps::StepFor(std::string_view surfaceName) const {
    // Wood must be tested first because the names overlap: with the default lists "GroundFloor"
    // also holds the stone part "Floor".
    if (holdsAny(surfaceName, WoodSurfaces)) return WoodStep;
    if (holdsAny(surfaceName, StoneSurfaces)) return StoneStep;
    return GrassStep;
}

const std::shared_ptr<engine::AudioClip>* FootSteps::StepUnderfoot() const {
    engine::Vec3 feet = transform().position();
    engine::RaycastHit hit;
    if (!engine().get<engine::PhysicsWorld>().raycast(feet + engine::Vec3{0, ProbeLift, 0},
                                                      engine::Vec3{0, -1, 0}, hit, ProbeLength, GroundMask) ||
        !hit.collider)
        return nullptr;
    // Points at one of this component's own clip fields. That field may be empty, so the caller
    // tests both the pointer and the clip.
    return &StepFor(hit.collider->gameObject().name());
}

void FootSteps::FootStep() {
    engine::AudioSource* source = source_.get();
    if (!source) return;
    if (engine::Animator* animator = animator_.get();
        animator && std::fabs(animator->GetFloat("Forward")) < MinForward)
        return;
    const std::shared_ptr<engine::AudioClip>* step = StepUnderfoot();
    if (!step || !*step) return;
    source->playOneShot(*step, Volume);
    ++stepsPlayed_;
}

} // namespace game
