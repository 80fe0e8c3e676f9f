/*
 * Declares the one call that registers the toolkit's components.
 */
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void registerToolkitTypes(engine::TypeRegistry& registry);

} // namespace game
