#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Diagnostics;
class Engine;

// The list of scenes of the game (content/build.json); a scene's build index is
// its position in the list.
class BuildList {
public:
    struct Scene {
        std::string name;
        std::string file; // relative to the content directory
    };

    // Reads `contentDir`/build.json. Returns false when the list cannot be used
    // at all; entries with problems are reported and left out.
    static bool read(const std::filesystem::path& contentDir, std::vector<Scene>& scenes,
                     Diagnostics& diagnostics);

    // Reads the list, points the engine's AssetCache at `contentDir`, and adds
    // every scene to the scene manager (after any scenes it already has). Each
    // scene loads its file when it is loaded; problems are written to the engine
    // log and the scene load fails cleanly.
    static bool install(Engine& engine, const std::filesystem::path& contentDir, Diagnostics& diagnostics);
};

} // namespace engine
