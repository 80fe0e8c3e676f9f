#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Registers every component type of the game, subsystem by subsystem.
void registerGameTypes(engine::TypeRegistry& registry);

} // namespace game
