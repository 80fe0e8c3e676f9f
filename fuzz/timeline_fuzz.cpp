// Feeds arbitrary bytes to the timeline reader with the game's track kinds.

#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TimelineTrackKinds.h"
#include "fuzz/FuzzEngine.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // With exceptions switched off, malformed JSON comes back as a discarded value, so those
    // inputs end here and only well-formed documents reach the timeline reader.
    nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    auto e = fuzz::gameEngine();
    std::string error;
    auto timeline =
        engine::TimelineAsset::parse(doc, "fuzz.timeline.json", e->get<engine::TimelineTrackKinds>(), error);
    // A refusal has to carry a message; a silent one traps.
    if (!timeline && error.empty()) __builtin_trap();
    return 0;
}
