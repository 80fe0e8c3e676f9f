#pragma once

#include "engine/timeline/TrackAsset.h"

#include <string>

namespace engine {

// One clip of an animation track. Either a state of the bound character's
// animator controller, {"state": "Walk"}, or an animation of the character's
// own model sampled straight onto its nodes, {"clip": "Walk"}, which needs no
// controller (a cutscene character's controller is taken away while the
// timeline plays, or it would pose the nodes over the track). A sampled clip
// loops unless "loop" is false.
class AnimationTrackClip : public ClipAsset {
public:
    std::string state;
    std::string clip;
    bool loop = true;
};

// Plays its clips on the bound object.
//
// State clips: a clip takes over as soon as it starts (the last one playing in
// track order wins) and its state is cross-faded in over the rest of the
// clip's ease-in, or started at once without one.
//
// Sampled clips: every clip with weight blends in by that weight, so clips
// that overlap or ease cross-fade; where the weights add up to less than one
// the pose blends from the model's rest pose. The model is the ModelInstance
// on the bound object or below it. The root bone ("Hips") keeps its rest
// position across the ground: the timeline moves the character, not the clip.
// Outside every clip the nodes are left alone.
class AnimationTrack : public TrackAsset {
public:
    std::unique_ptr<ClipAsset> readClip(const nlohmann::json& clip, std::string& error) const override;
    std::unique_ptr<TrackMixer> createMixer(std::span<const Ref<GameObject>> bindings) const override;
};

} // namespace engine
