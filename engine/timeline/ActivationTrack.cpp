/*
 * Switches the bound object on while at least one input has weight and off otherwise, with no clip
 * data of its own to read.
 */
#include "engine/timeline/ActivationTrack.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {

class ActivationMixer : public TrackMixer {
public:
    void ProcessFrame(GameObject* bound, std::span<const MixerInput> inputs) override {
        if (!bound) return;
        bool active = false;
        for (const auto& input : inputs)
            active = active || input.weight > 0;
        // Applied only on a change, so setActive isn't called every frame with the same state.
        if (bound->activeSelf() != active) bound->setActive(active);
    }
};

} // namespace

std::unique_ptr<ClipAsset> ActivationTrack::readClip(const nlohmann::json&, std::string&) const {
    return std::make_unique<ClipAsset>();
}

std::unique_ptr<TrackMixer> ActivationTrack::createMixer(std::span<const Ref<GameObject>>) const {
    return std::make_unique<ActivationMixer>();
}

} // namespace engine
