/*
 * Moves a bound object between two poses over the length of a clip. Reading turns each clip's
 * "from" and "to" into positions and quaternions, so the mixer only has to interpolate. Per frame
 * the mixer works out a pose for each weighted clip, folds them together in track order and writes
 * the result to the object once.
 */
#include "engine/timeline/TransformTrack.h"

#include "engine/assets/JsonFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

namespace {

bool readVec3(const nlohmann::json& pose, const char* key, Vec3& out, std::string& error) {
    auto it = pose.find(key);
    // An absent key counts as success and leaves `out` unchanged.
    if (it == pose.end()) return true;
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number()) {
        error = std::string("/") + key + ": expected three numbers, found " + JsonFile::describe(*it);
        return false;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    return true;
}

// The pose object is required but its members are not: an empty one keeps the default position and
// uses default Euler angles.
bool readPose(const nlohmann::json& clip, const char* key, Vec3& position, Quat& rotation,
              std::string& error) {
    auto it = clip.find(key);
    if (it == clip.end() || !it->is_object()) {
        error = std::string("/") + key + ": expected a pose {\"position\": [x,y,z], \"rotation\": [x,y,z]}";
        return false;
    }
    Vec3 euler;
    std::string inner;
    if (!readVec3(*it, "position", position, inner) || !readVec3(*it, "rotation", euler, inner)) {
        error = std::string("/") + key + inner;
        return false;
    }
    rotation = Quat::euler(euler);
    return true;
}

class TransformMixer : public TrackMixer {
public:
    void ProcessFrame(GameObject* bound, std::span<const MixerInput> inputs) override {
        if (!bound) return;
        bool any = false;
        Vec3 position;
        Quat rotation;
        for (const auto& input : inputs) {
            if (input.weight <= 0) continue;
            const auto& clip = static_cast<const TransformClip&>(*input.clip);
            // Progress through the clip: 1 second into a 4 second clip gives 0.25. A zero length
            // would divide by zero, so it counts as finished.
            float t =
                clip.timing.duration > 0 ? std::clamp(input.localTime / clip.timing.duration, 0.0f, 1.0f) : 1;
            Vec3 p = Vec3::lerp(clip.fromPosition, clip.toPosition, t);
            Quat q = Quat::slerp(clip.fromRotation, clip.toRotation, t);
            // The first weighted clip is taken in full whatever its weight, as there is no earlier
            // pose to blend from.
            if (!any) {
                position = p;
                rotation = q;
                any = true;
            } else {
                // Pulls the pose so far towards this clip: x at 0 and a clip at 10 with weight
                // 0.25 give 2.5, and weight 1 replaces it.
                position = Vec3::lerp(position, p, input.weight);
                rotation = Quat::slerp(rotation, q, input.weight);
            }
        }
        // With no weighted clip the object keeps the pose it has.
        if (any) bound->transform().setPositionAndRotation(position, rotation);
    }
};

} // namespace

std::unique_ptr<ClipAsset> TransformTrack::readClip(const nlohmann::json& json, std::string& error) const {
    auto clip = std::make_unique<TransformClip>();
    if (!readPose(json, "from", clip->fromPosition, clip->fromRotation, error)) return nullptr;
    if (!readPose(json, "to", clip->toPosition, clip->toRotation, error)) return nullptr;
    return clip;
}

std::unique_ptr<TrackMixer> TransformTrack::createMixer(std::span<const Ref<GameObject>>) const {
    return std::make_unique<TransformMixer>();
}

} // namespace engine
