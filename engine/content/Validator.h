#pragma once

#include <filesystem>
#include <ostream>

namespace engine {

class Engine;

// Checks build.json, every scene it lists and every template those scenes
// reach (directly or through other templates). Prints each problem as
// "file: json-path: message", then a summary line; returns the number of
// problems (errors and warnings), 0 when the content is clean. The engine's
// type registry must already hold every component type the content names.
// Scenes are built off-line and thrown away; the world is left as it was.
int validateContent(Engine& engine, const std::filesystem::path& contentDir, std::ostream& out);

} // namespace engine
