#pragma once

#include "engine/timeline/TrackAsset.h"

#include <memory>

namespace engine {

class AudioClip;

// A sound started when the clip begins: {"clip": "sounds/door.wav"}.
class AudioTrackClip : public ClipAsset {
public:
    std::shared_ptr<AudioClip> sound;
};

// Plays each clip's sound once, on the bound object's audio source, as the
// playhead enters the clip.
class AudioTrack : public TrackAsset {
public:
    std::unique_ptr<ClipAsset> readClip(const nlohmann::json& clip, std::string& error) const override;
    std::unique_ptr<TrackMixer> createMixer(std::span<const Ref<GameObject>> bindings) const override;
};

} // namespace engine
