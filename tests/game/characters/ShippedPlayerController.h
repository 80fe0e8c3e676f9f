#pragma once

#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>

namespace gametest {

// The player's animator controller as the game ships it (the "Grounded" blend
// tree of the mother's clips, the "Airborne" state, the locomotion parameters).
inline std::shared_ptr<engine::AnimatorController> shippedPlayerController(engine::Engine& engine) {
    engine.get<engine::AssetCache>().setRoot(GAME_CONTENT_DIR);
    std::ifstream file(std::string(GAME_CONTENT_DIR) + "/anim/player.controller.json");
    engine::Diagnostics diagnostics;
    auto controller =
        engine::AnimatorController::parse(nlohmann::json::parse(file), "anim/player.controller.json",
                                          engine.get<engine::AssetCache>(), engine.types(), diagnostics);
    EXPECT_TRUE(controller) << (diagnostics.all().empty() ? "" : diagnostics.all()[0].text());
    return controller;
}

} // namespace gametest
