#pragma once

#include "engine/reflect/Asset.h"
#include "engine/timeline/TrackAsset.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class TimelineTrackKinds;

// What a director does when its timeline reaches the end.
enum class TimelineWrap {
    Hold, // stays on the last frame, still evaluated there
    None, // stops
};

// A timeline: its length in seconds and its tracks, each bound to one of the
// playing director's objects by index. Loaded from JSON:
//   {"duration": 8, "wrap": "None",
//    "tracks": [{"type": "Activation", "name": "Set", "binding": 0,
//                "clips": [{"start": 0, "duration": 8}]}]}
// Clips take "start", "duration", optional "easeIn"/"easeOut" and the fields
// of their track's kind.
class TimelineAsset : public Asset {
public:
    static constexpr const char* AssetType = "TimelineAsset";

    float duration = 0;
    TimelineWrap wrap = TimelineWrap::None;
    std::vector<std::unique_ptr<TrackAsset>> tracks;

    // Null with "file: /json/pointer: reason" in `error` for a missing file,
    // malformed JSON or a value that does not fit.
    static std::shared_ptr<TimelineAsset> loadFile(const std::filesystem::path& file,
                                                   const TimelineTrackKinds& kinds, std::string& error);
    static std::shared_ptr<TimelineAsset> parse(const nlohmann::json& root, const std::string& where,
                                                const TimelineTrackKinds& kinds, std::string& error);
};

} // namespace engine
