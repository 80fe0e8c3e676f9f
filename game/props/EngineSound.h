#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vec3.h"

namespace engine {
class AudioSource;
class TypeRegistry;
} // namespace engine

namespace game {

// An engine's running sound: the looping clip of the AudioSource on this object
// plays while the engine runs, its pitch and level rising with how fast the object
// moves (from idle at rest to full at FullSpeed metres a second). The engine runs
// while someone drives the vehicle (a CarController's canControl or a
// MotorbikeController's activeControl on this object), or whenever the object is
// active with AlwaysOn (the bus on its route, driven by a timeline). With a
// HearingRange (metres) it fades with distance from the scene's camera brain: full within
// a quarter of the range, silent beyond it.
class EngineSound : public engine::Component {
public:
    float IdlePitch = 0.8f;
    float FullPitch = 2.2f;
    float IdleVolume = 0.35f;
    float FullVolume = 0.8f;
    float FullSpeed = 15;
    // Seconds the pitch takes to follow a change of speed (about two thirds of the way).
    float Response = 0.25f;
    bool AlwaysOn = false;
    float HearingRange = 0; // 0: heard at the same level everywhere

    // Whether the engine runs now.
    bool running() const;
    // The speed the sound follows, metres a second, smoothed.
    float speed() const { return speed_; }

    void start() override;
    void update() override;
    void onDisable() override;

    static void registerType(engine::TypeRegistry& registry);

private:
    float distanceFactor();

    engine::Ref<engine::AudioSource> source_;
    engine::Ref<engine::GameObject> listener_;
    engine::Vec3 last_;
    bool placed_ = false;
    bool playing_ = false;
    float speed_ = 0;
};

} // namespace game
