#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <vector>

namespace engine {
class AudioSource;
class TypeRegistry;
} // namespace engine

namespace game {

// A pet chooser: glides the camera to the way point of the chosen pet, easing
// out, and stops once it is within 0.01 of it. Each pet answers with its own
// sound (petSounds, in way-point order) when it is brought into view and when
// callPet is called (it is adopted).
class dogSelection : public engine::Component {
public:
    static constexpr float StopDistance = 0.01f;

    std::vector<engine::Ref<engine::GameObject>> wayPoints;
    engine::Ref<engine::GameObject> Camera;
    std::vector<engine::Ref<engine::AudioSource>> petSounds;

    void start() override;
    void update() override;

    void nextOption(int32_t x);
    // The chosen pet's sound.
    void callPet();

    int32_t chosen() const { return currentIndex; }

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::GameObject* wayPoint(int32_t index) const;

    engine::Ref<engine::GameObject> targetPoint;
    int32_t currentIndex = 0;
};

} // namespace game
