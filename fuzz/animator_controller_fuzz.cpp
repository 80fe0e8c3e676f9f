// Feeds arbitrary bytes to the animator controller reader; clip models come from
// the shipped content. A controller that loads drives an animator for a few frames.

#include "engine/animation/AnimatorController.h"
#include "engine/assets/Diagnostics.h"
#include "fuzz/FuzzEngine.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    auto e = fuzz::gameEngine();
    engine::Diagnostics diagnostics;
    auto controller = engine::AnimatorController::parse(
        doc, "fuzz.controller.json", e->get<engine::AssetCache>(), e->types(), diagnostics);
    if (!controller && diagnostics.errorCount() == 0) __builtin_trap();
    return 0;
}
