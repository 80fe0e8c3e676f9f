#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class TypeRegistry;
} // namespace engine

namespace game {

// Footstep sounds of a walking character. The walk and run animations call
// FootStep when a foot touches down; it plays the step sound of what is
// underfoot as a one-shot on the character's audio source. The surface is told
// by the name of the ground collider's object: a name holding one of
// WoodSurfaces sounds of wood, else one holding one of StoneSurfaces of stone,
// anything else (lawns, gardens, verges) of grass. A character standing still
// or in the air makes no steps, though its idle cycle passes the same times.
class FootSteps : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> GrassStep;
    std::shared_ptr<engine::AudioClip> WoodStep;
    std::shared_ptr<engine::AudioClip> StoneStep;
    std::vector<std::string> WoodSurfaces{"GroundFloor", "UpperFloor", "Stairs", "Porch"};
    std::vector<std::string> StoneSurfaces{"Road", "Pavement", "Floor", "Terrace", "Path"};
    // Layers whose colliders count as ground.
    int32_t GroundMask = 0;
    // Steps sound only while the animator's "Forward" is at least this far from 0.
    float MinForward = 0.2f;
    float Volume = 0.7f;

    // How many steps have sounded.
    int stepsPlayed() const { return stepsPlayed_; }

    static void registerType(engine::TypeRegistry& r);

    void start() override;
    // A foot touched down.
    void FootStep();
    // The step sound for a ground object of that name.
    const std::shared_ptr<engine::AudioClip>& StepFor(std::string_view surfaceName) const;
    // The step sound field for the ground under the character's feet; null off the ground.
    const std::shared_ptr<engine::AudioClip>* StepUnderfoot() const;

private:
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::AudioSource> source_;
    int stepsPlayed_ = 0;
};

} // namespace game
