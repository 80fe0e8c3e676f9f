#pragma once

#include <memory>

namespace engine {

// When a clip plays on its track and how it fades: the clip's weight rises
// linearly over easeIn seconds from its start and falls over easeOut seconds
// before its end. Outside [start, start + duration) the weight is 0.
struct ClipTiming {
    float start = 0;
    float duration = 0;
    float easeIn = 0;
    float easeOut = 0;

    float end() const { return start + duration; }
    float weightAt(float time) const;
};

// Run-time state of one clip, made by its clip asset when a director starts
// playing the timeline. Custom tracks derive their own.
class ClipBehaviour {
public:
    virtual ~ClipBehaviour() = default;
};

// One clip as the timeline file describes it.
class ClipAsset {
public:
    virtual ~ClipAsset() = default;
    ClipTiming timing;
    // The clip's behaviour; null for clips whose mixer reads the asset itself.
    virtual std::unique_ptr<ClipBehaviour> createBehaviour() const { return nullptr; }
};

} // namespace engine
