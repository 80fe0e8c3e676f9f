// Feeds the same arbitrary bytes to every settings reader: the project settings,
// the build list, the ad identifiers and the ad network behaviours. A reader that
// refuses the text must say why.

#include "engine/ads/AdNetworks.h"
#include "engine/assets/Diagnostics.h"
#include "engine/content/BuildList.h"
#include "engine/content/ProjectSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "fuzz/FuzzScratch.h"
#include "game/frontend/ads/AddIds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);

    engine::ProjectSettings project;
    engine::Diagnostics projectProblems;
    if (!engine::ProjectSettings::parse(text, project, projectProblems) && projectProblems.errorCount() == 0)
        __builtin_trap();

    fuzz::scratch().write("build.json", data, size);
    std::vector<engine::BuildList::Scene> scenes;
    engine::Diagnostics buildProblems;
    if (!engine::BuildList::read(fuzz::scratch().dir(), scenes, buildProblems) &&
        buildProblems.errorCount() == 0)
        __builtin_trap();

    std::vector<std::string> idProblems;
    if (!game::AddIds::parse(text, "ad_ids.json", idProblems) && idProblems.empty()) __builtin_trap();

    engine::Engine engine;
    engine.log().setEcho(false);
    std::string error;
    if (!engine.get<engine::AdNetworks>().parseSettings(text, "ad_networks.json", error) && error.empty())
        __builtin_trap();
    return 0;
}
