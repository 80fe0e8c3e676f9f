#pragma once

#include "engine/render/Mesh.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads the Wavefront OBJ subset described at Mesh::loadObj into vertex and index lists.
class ObjParser {
public:
    // On failure returns false with "sourceName:line: reason" in `error`.
    static bool parse(std::string_view text, std::string_view sourceName, std::vector<MeshVertex>& vertices,
                      std::vector<std::uint32_t>& indices, std::string& error);
};

} // namespace engine
