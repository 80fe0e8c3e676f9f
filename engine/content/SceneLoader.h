#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Diagnostics;
class GameObject;
class World;

// Builds the object trees of a scene file as detached objects
// (World::createDetached / setParentDetached); the scene manager then hands
// them to World::addLoaded. The format is described in content/GUIDE.md.
class SceneLoader {
public:
    // Maximum depth of nested "children"; deeper trees are reported, not built.
    static constexpr int MaxDepth = 200;

    // True when the file was built without errors (warnings allowed). Every
    // problem goes to `diagnostics`, named by the file's path relative to the
    // content root (AssetCache::root) when it lies inside it. On failure nothing
    // is left behind: `roots` is empty and the partial trees are discarded.
    bool load(World& world, const std::filesystem::path& file, std::vector<GameObject*>& roots,
              Diagnostics& diagnostics);
    // The same from text in memory; `fileName` names it in messages.
    bool loadText(World& world, std::string_view text, const std::string& fileName,
                  std::vector<GameObject*>& roots, Diagnostics& diagnostics);
};

} // namespace engine
