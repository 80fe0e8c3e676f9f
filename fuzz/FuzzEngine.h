// An engine as the game makes one, with every runtime and game component type and
// its assets read from the shipped content folder (so files may name its models,
// clips and templates), its log kept quiet.
#pragma once

#include "engine/EngineTypes.h"
#include "engine/assets/AssetCache.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/GameTypes.h"

#include <memory>

namespace fuzz {

inline std::unique_ptr<engine::Engine> gameEngine() {
    auto e = std::make_unique<engine::Engine>();
    e->log().setEcho(false);
    engine::registerEngine(*e);
    game::registerGameTypes(e->types());
    e->get<engine::AssetCache>().setRoot(GAME_CONTENT_DIR);
    return e;
}

} // namespace fuzz
