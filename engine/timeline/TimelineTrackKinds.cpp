/*
 * Maps the "type" names of timeline files to factories, so the loader can make tracks without
 * knowing their classes. The built-in kinds are registered on construction.
 */
#include "engine/timeline/TimelineTrackKinds.h"

#include "engine/timeline/ActivationTrack.h"
#include "engine/timeline/AnimationTrack.h"
#include "engine/timeline/AudioTrack.h"
#include "engine/timeline/CameraCutTrack.h"
#include "engine/timeline/TransformTrack.h"

namespace engine {

TimelineTrackKinds::TimelineTrackKinds(Engine&) {
    add<ActivationTrack>("Activation");
    add<AnimationTrack>("Animation");
    add<TransformTrack>("Transform");
    add<AudioTrack>("Audio");
    add<CameraCutTrack>("CameraCut");
}

void TimelineTrackKinds::add(std::string type, Factory factory) {
    // Adding a name again replaces its factory, so a built-in kind can be overridden.
    factories_[std::move(type)] = std::move(factory);
}

std::unique_ptr<TrackAsset> TimelineTrackKinds::create(std::string_view type) const {
    auto it = factories_.find(type);
    return it == factories_.end() ? nullptr : it->second();
}

// The map keeps its keys sorted, so error messages list the names alphabetically.
std::string TimelineTrackKinds::knownNames() const {
    std::string names;
    for (const auto& [name, factory] : factories_)
        names += (names.empty() ? "" : ", ") + name;
    return names;
}

} // namespace engine
