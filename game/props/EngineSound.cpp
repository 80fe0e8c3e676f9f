/*
 * Makes an engine's pitch and volume follow how fast its object really moves, whatever moves it.
 * Each update works out a speed from the change in position, smooths it, maps it to pitch and
 * volume, and starts or stops the looped clip when running() changes its answer. The last
 * position, the smoothed speed and the playing flag carry over between frames until onDisable
 * resets them.
 */
#include "game/props/EngineSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/CameraBrain.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/MotorbikeController.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Metres a second no vehicle of the game reaches: a move this fast is a teleport.
constexpr float PlacedSpeed = 60;
} // namespace

void EngineSound::registerType(engine::TypeRegistry& registry) {
    registry.add<EngineSound>("EngineSound")
        .field("IdlePitch", &EngineSound::IdlePitch)
        .field("FullPitch", &EngineSound::FullPitch)
        .field("IdleVolume", &EngineSound::IdleVolume)
        .field("FullVolume", &EngineSound::FullVolume)
        .field("FullSpeed", &EngineSound::FullSpeed)
        .field("Response", &EngineSound::Response)
        .field("AlwaysOn", &EngineSound::AlwaysOn)
        .field("HearingRange", &EngineSound::HearingRange);
}

void EngineSound::start() {
    source_ = getComponent<engine::AudioSource>();
    if (!source_)
        log().warning("EngineSound: no AudioSource on " + gameObject().path() + "; the engine is silent",
                      &gameObject());
}

// An object with neither controller is silent unless AlwaysOn is set; with one, the controller's
// own flag decides.
bool EngineSound::running() const {
    if (AlwaysOn) return true;
    if (auto* car = getComponent<engine::CarController>(); car && car->canControl) return true;
    if (auto* bike = getComponent<engine::MotorbikeController>(); bike && bike->activeControl) return true;
    return false;
}

void EngineSound::update() {
    engine::AudioSource* source = source_.get();
    if (!source || !source->clip) return;
    const float dt = world().time().deltaTime;
    const engine::Vec3 at = transform().position();
    // The first frame after a start or a disable has no earlier position to compare with, and a
    // frame time of 0 would divide by zero.
    if (placed_ && dt > 0) {
        // Moved since the last frame, over that frame's time; smoothed, so a
        // frame's jitter does not make the pitch waver. A jump faster than any
        // vehicle drives is the vehicle being put somewhere: no speed at all.
        const float now = (at - last_).length() / dt;
        // The exponential makes the smoothing independent of the frame rate: with Response 0.5, a
        // step of 0.1 s closes 1 - e^-0.2, about 18 %, of the gap, the same as two steps of 0.05
        // s. A Response of 0 or less follows at once.
        const float follow = Response > 0 ? 1 - std::exp(-dt / Response) : 1;
        // A jump of 5 m in 0.02 s counts as 250 m/s and is left out, so speed_ keeps its value
        // from before.
        if (now < PlacedSpeed) speed_ += (now - speed_) * follow;
    }
    // Stored after a jump too, so the next frame measures from the new place.
    last_ = at;
    placed_ = true;

    // With FullSpeed 20, a speed of 5 gives 0.25, a quarter of the way from idle to full; anything
    // above 20 stays at 1. A FullSpeed of 0 or less holds the idle values.
    const float x = FullSpeed > 0 ? std::clamp(speed_ / FullSpeed, 0.0f, 1.0f) : 0.0f;
    source->pitch = engine::mathf::lerp(IdlePitch, FullPitch, x);
    source->volume = engine::mathf::lerp(IdleVolume, FullVolume, x) * distanceFactor();
    const bool run = running();
    // Pitch and volume are set every frame, but play() and stop() are called only on a change.
    if (run == playing_) return;
    playing_ = run;
    if (run) {
        source->loop = true;
        source->play();
    } else {
        source->stop();
    }
}

float EngineSound::distanceFactor() {
    if (HearingRange <= 0) return 1;
    // The camera's object is kept after the first find and looked up again once the reference is
    // empty. Until one is found the sound has its full volume.
    if (!listener_)
        if (auto* brain = world().findFirst<engine::CameraBrain>()) listener_ = &brain->gameObject();
    if (!listener_) return 1;
    const float d = (listener_->transform().position() - transform().position()).length();
    const float near = HearingRange / 4;
    // With HearingRange 40 the near distance is 10: full volume up to 10 m, half at 25 m and none
    // from 40 m on.
    return std::clamp(1 - (d - near) / (HearingRange - near), 0.0f, 1.0f);
}

void EngineSound::onDisable() {
    if (engine::AudioSource* source = source_.get(); source && playing_) source->stop();
    // Clearing playing_ lets the next update start the clip again if the engine runs; clearing
    // placed_ keeps a move made while disabled from counting as speed.
    playing_ = false;
    placed_ = false;
    speed_ = 0;
}

} // namespace game
