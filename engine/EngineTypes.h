#pragma once

namespace engine {

class TypeRegistry;

// Registers every component type of the runtime (UI, physics, audio, ...).
void registerEngineTypes(TypeRegistry& registry);

} // namespace engine
