#pragma once

#include "engine/animation/NodePose.h"

#include <string>
#include <vector>

namespace engine {

// One named animation of a model: keyframed translation, rotation and scale
// channels, each driving one node, which is named so that a clip can drive any
// model whose skeleton uses the same node names.
class AnimationClip {
public:
    enum class Path { Translation, Rotation, Scale };
    enum class Interpolation { Linear, Step };

    struct Channel {
        std::string node; // name of the node it drives
        Path path = Path::Translation;
        Interpolation interpolation = Interpolation::Linear;
        std::vector<float> times;  // seconds, ascending
        std::vector<float> values; // 3 floats per key (4 for rotations: x, y, z, w)
    };

    std::string name;
    std::vector<Channel> channels;

    // Length in seconds: the last key of any channel.
    float duration() const { return duration_; }
    void updateDuration();

    // Writes the channel's value at `time` (clamped to its keys) into `pose`.
    static void sample(const Channel& channel, float time, NodePose& pose);
    // The channel's translation at `time`; the channel must be a translation channel.
    static Vec3 sampleTranslation(const Channel& channel, float time);

private:
    float duration_ = 0;
};

} // namespace engine
