#pragma once

#include "engine/timeline/TrackAsset.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Engine;

// The track kinds timeline files may use, by their "type" name: the built-in
// activation, animation, transform, audio and camera-cut tracks, and whatever
// the game adds (its custom tracks) before content is loaded.
class TimelineTrackKinds {
public:
    using Factory = std::function<std::unique_ptr<TrackAsset>()>;

    explicit TimelineTrackKinds(Engine&);

    void add(std::string type, Factory factory);
    template <class T> void add(std::string type) {
        add(std::move(type), [] { return std::make_unique<T>(); });
    }
    // A new track of that kind; null for an unknown name.
    std::unique_ptr<TrackAsset> create(std::string_view type) const;
    std::string knownNames() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

} // namespace engine
