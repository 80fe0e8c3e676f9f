#pragma once

#include "engine/physics/PhysicsSettings.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Diagnostics;

// The project-wide settings of the content (content/project.json): the tags
// objects may carry, and the physics settings (gravity, layer names, which
// layers collide, whether ray casts hit triggers). The file is optional; without
// it every layer collides and only "Untagged" is declared.
struct ProjectSettings {
    static constexpr const char* FileName = "project.json";

    std::vector<std::string> tags;
    PhysicsSettings physics;

    // "Untagged" is always declared.
    bool hasTag(std::string_view tag) const;

    // Reads `contentDir`/project.json into `out`, reporting every problem; values
    // with problems keep their defaults. False when the file exists but is not
    // usable at all.
    static bool read(const std::filesystem::path& contentDir, ProjectSettings& out, Diagnostics& diagnostics);
    static bool parse(std::string_view text, ProjectSettings& out, Diagnostics& diagnostics);
};

} // namespace engine
