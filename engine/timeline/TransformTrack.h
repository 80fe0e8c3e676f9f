#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/timeline/TrackAsset.h"

namespace engine {

// A move of the bound object (a camera, usually) from one pose to another
// over a clip: {"from": {"position": [x,y,z], "rotation": [pitch,yaw,roll]}, "to": {...}}.
class TransformClip : public ClipAsset {
public:
    Vec3 fromPosition, toPosition;
    Quat fromRotation, toRotation;
};

// Places its bound object along the clip that plays last in track order;
// where clips ease or overlap, the pose of the clips before is blended in
// by weight.
class TransformTrack : public TrackAsset {
public:
    std::unique_ptr<ClipAsset> readClip(const nlohmann::json& clip, std::string& error) const override;
    std::unique_ptr<TrackMixer> createMixer(std::span<const Ref<GameObject>> bindings) const override;
};

} // namespace engine
