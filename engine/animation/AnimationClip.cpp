/*
 * Samples keyframe channels. locate() turns a time into a key index and a blend factor, and the
 * sample functions read that key and the next from the flat value array. updateDuration() must run
 * after channels change, or duration() stays out of date.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

namespace engine {

void AnimationClip::updateDuration() {
    duration_ = 0;
    for (const Channel& c : channels)
        if (!c.times.empty()) duration_ = std::max(duration_, c.times.back());
}

namespace {

// The key before `time` and the blend toward the next one.
void locate(const std::vector<float>& times, float time, size_t& key, float& t) {
    // Fewer than two keys leave nothing to blend, and a time before the first key holds that key.
    if (times.size() < 2 || time <= times.front()) {
        key = 0;
        t = 0;
        return;
    }
    if (time >= times.back()) {
        key = times.size() - 1;
        t = 0;
        return;
    }
    // With times 0, 1, 3 and time 2, upper_bound gives index 2, so key is 1 and t is (2 - 1) / (3
    // - 1) = 0.5. The early returns keep next inside the array.
    size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    key = next - 1;
    float span = times[next] - times[key];
    t = span > 0 ? (time - times[key]) / span : 0;
}

Vec3 vec3At(const std::vector<float>& v, size_t key) {
    return {v[key * 3], v[key * 3 + 1], v[key * 3 + 2]};
}

Quat quatAt(const std::vector<float>& v, size_t key) {
    return {v[key * 4], v[key * 4 + 1], v[key * 4 + 2], v[key * 4 + 3]};
}

} // namespace

Vec3 AnimationClip::sampleTranslation(const Channel& channel, float time) {
    if (channel.times.empty()) return {};
    size_t key = 0;
    float t = 0;
    locate(channel.times, time, key, t);
    Vec3 a = vec3At(channel.values, key);
    if (t <= 0 || channel.interpolation == Interpolation::Step) return a;
    return Vec3::lerpUnclamped(a, vec3At(channel.values, key + 1), t);
}

void AnimationClip::sample(const Channel& channel, float time, NodePose& pose) {
    if (channel.times.empty()) return;
    size_t key = 0;
    float t = 0;
    locate(channel.times, time, key, t);
    // At the last key locate() returns t = 0, so holding also avoids reading past the end of the
    // values at key + 1.
    bool hold = t <= 0 || channel.interpolation == Interpolation::Step;
    switch (channel.path) {
    case Path::Translation:
    case Path::Scale: {
        Vec3 a = vec3At(channel.values, key);
        Vec3 v = hold ? a : Vec3::lerpUnclamped(a, vec3At(channel.values, key + 1), t);
        (channel.path == Path::Translation ? pose.translation : pose.scale) = v;
        break;
    }
    case Path::Rotation: {
        Quat a = quatAt(channel.values, key);
        // Between keys up to 40 degrees apart a normalised lerp stays within a tenth
        // of a degree of slerp, for less work.
        pose.rotation = hold ? a : Quat::lerpUnclamped(a, quatAt(channel.values, key + 1), t);
        break;
    }
    }
}

} // namespace engine
