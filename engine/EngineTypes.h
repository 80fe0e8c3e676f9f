#pragma once

namespace engine {

class AssetCache;
class TypeRegistry;

// Registers every component type of the runtime (UI, physics, audio, ...).
void registerEngineTypes(TypeRegistry& registry);

// Registers the loader of every asset type of the runtime (templates, clips, ...).
void registerEngineAssets(AssetCache& cache);

} // namespace engine
