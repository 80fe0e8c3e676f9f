#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Registers the classroom mini-games and the small helpers levels attach to them.
void registerActivityTypes(engine::TypeRegistry& registry);

} // namespace game
