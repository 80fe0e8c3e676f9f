#pragma once

#include "engine/timeline/TrackAsset.h"

namespace engine {

// Keeps its bound object active while one of its clips plays and inactive
// otherwise, so a timeline switches its set pieces on and off.
class ActivationTrack : public TrackAsset {
public:
    std::unique_ptr<ClipAsset> readClip(const nlohmann::json& clip, std::string& error) const override;
    std::unique_ptr<TrackMixer> createMixer(std::span<const Ref<GameObject>> bindings) const override;
};

} // namespace engine
