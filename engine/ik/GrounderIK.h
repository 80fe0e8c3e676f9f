#pragma once

#include "engine/core/Component.h"
#include "engine/ik/IKPoseMemory.h"

#include <cstdint>

namespace engine {

class FullBodyIK;
class TypeRegistry;

// Foot grounding: while enabled, each foot is cast down onto the ground
// below it and the leg bent (two-bone IK from hip to foot) so the sole
// stands footOffset above what it hit, on steps up to maxStep above or below
// the animated foot. Solved by the FullBodyIK on the same object.
class GrounderIK : public Component {
public:
    float weight = 1;
    float maxStep = 0.4f;
    float footOffset = 0.08f;
    int32_t layers = ~(int32_t(1) << 2); // every layer but "Ignore Raycast"

    void solve(FullBodyIK& body);

    static void registerType(TypeRegistry& registry);

private:
    IKPoseMemory memory_;
};

} // namespace engine
