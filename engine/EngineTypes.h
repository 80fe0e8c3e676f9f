#pragma once

namespace engine {

class AssetCache;
class Engine;
class TypeRegistry;

// The runtime's set-up of an engine: its component types and its asset loaders.
void registerEngine(Engine& engine);

// Registers every component type of the runtime (UI, physics, audio, ...).
void registerEngineTypes(TypeRegistry& registry);

// Registers the loader of every asset type of the runtime (templates, clips, ...).
void registerEngineAssets(AssetCache& cache);

} // namespace engine
