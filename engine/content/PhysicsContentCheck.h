#pragma once

#include "engine/content/ContentOrigin.h"

#include <string>
#include <vector>

namespace engine {

class Diagnostics;
class GameObject;
struct ProjectSettings;

// Checks what physics needs of objects built from a content file, before they
// play: declared tags, named layers, sizes, masses, materials and constraint
// flags in range, mesh colliders with a mesh and not on a dynamic body. `roots`
// were built from the JSON array at `rootsPath` ("/objects"), or from the one
// object at `rootsPath` ("/template") when `single` is set; problems name the
// JSON path of the object or component; objects listed in `placed` (and what
// hangs under them) by their place in the file they were placed from.
void checkPhysicsContent(const std::vector<GameObject*>& roots, const std::string& rootsPath, bool single,
                         const ProjectSettings& settings, const std::string& file, Diagnostics& diagnostics,
                         const std::vector<ContentOrigin>& placed = {});

} // namespace engine
