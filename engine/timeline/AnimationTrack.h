#pragma once

#include "engine/timeline/TrackAsset.h"

#include <string>

namespace engine {

// A state of the bound character's animator controller to play: {"state": "Walk"}.
class AnimationTrackClip : public ClipAsset {
public:
    std::string state;
};

// Plays its clips on the bound object's animator: a clip takes over as soon
// as it starts (the last one playing in track order wins) and its state is
// cross-faded in over the rest of the clip's ease-in, or started at once
// without one.
class AnimationTrack : public TrackAsset {
public:
    std::unique_ptr<ClipAsset> readClip(const nlohmann::json& clip, std::string& error) const override;
    std::unique_ptr<TrackMixer> createMixer(std::span<const Ref<GameObject>> bindings) const override;
};

} // namespace engine
