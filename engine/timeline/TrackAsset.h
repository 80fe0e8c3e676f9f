#pragma once

#include "engine/core/Object.h"
#include "engine/timeline/TimelineClip.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// One input of a track mixer this frame: a clip, its behaviour and its weight
// (0 outside the clip, 1 inside, between where it eases or overlaps).
struct MixerInput {
    const ClipAsset* clip = nullptr;
    ClipBehaviour* behaviour = nullptr;
    float weight = 0;
    // Seconds since the clip's start (may be negative or past its end).
    float localTime = 0;
};

// Run-time mixer of one track: called once per evaluated frame with the
// track's bound object (null when unbound or destroyed) and every input.
class TrackMixer {
public:
    virtual ~TrackMixer() = default;
    virtual void ProcessFrame(GameObject* bound, std::span<const MixerInput> inputs) = 0;
};

// One track as the timeline file describes it. A track kind reads its own
// clips' fields and makes the mixer that plays them.
class TrackAsset {
public:
    virtual ~TrackAsset() = default;

    std::string name;
    // Index into the playing director's bindings; -1 when unbound.
    int binding = -1;
    std::vector<std::unique_ptr<ClipAsset>> clips;

    // Reads one clip's own fields (timing is read already). False with a
    // message naming the offending key in `error`.
    virtual std::unique_ptr<ClipAsset> readClip(const nlohmann::json& clip, std::string& error) const = 0;
    // The mixer, with the director's bindings for clips that name objects.
    virtual std::unique_ptr<TrackMixer> createMixer(std::span<const Ref<GameObject>> bindings) const = 0;
};

} // namespace engine
