#pragma once

#include "engine/timeline/TrackAsset.h"

namespace engine {

// One shot: {"camera": index of a director binding carrying a virtual camera}.
class CameraCutClip : public ClipAsset {
public:
    int camera = -1;
};

// Cuts between virtual cameras: while a shot plays its camera is enabled and
// the track's other cameras are disabled, so the camera brain shows it.
class CameraCutTrack : public TrackAsset {
public:
    std::unique_ptr<ClipAsset> readClip(const nlohmann::json& clip, std::string& error) const override;
    std::unique_ptr<TrackMixer> createMixer(std::span<const Ref<GameObject>> bindings) const override;
};

} // namespace engine
