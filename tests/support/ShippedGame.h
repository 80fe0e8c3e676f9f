#pragma once

#include "engine/EngineTypes.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/content/BuildList.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace test_support {

// The shipped content with every engine and game type, headless, quiet. A test
// loads one of its scenes and steps the world by hand.
struct ShippedGame {
    engine::Engine engine;

    ShippedGame() {
        engine.log().setEcho(false);
        engine::registerEngine(engine);
        engine::registerEngineAssets(engine.get<engine::AssetCache>());
        game::registerGameTypes(engine.types());
        engine::Diagnostics found;
        installed = engine::BuildList::install(engine, GAME_CONTENT_DIR, found);
    }

    // Loads a scene of the build list; a failure is reported to the test.
    bool load(const std::string& scene) {
        std::string error;
        const bool ok = installed && engine.world().scenes().loadScene(scene, &error);
        EXPECT_TRUE(ok) << scene << ": " << error;
        return ok;
    }

    void run(float seconds, float step = 1.0f / 60) {
        for (int i = 0; i < static_cast<int>(seconds / step + 0.5f); ++i)
            engine.world().step(step);
    }

    engine::World& world() { return engine.world(); }

    bool installed = false;
};

} // namespace test_support
