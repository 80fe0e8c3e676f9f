#pragma once

#include "engine/render/Mesh.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class GameObject;
enum class MeshShape;

// The meshes MeshRenderers draw: one shared instance of each built-in shape and of
// each OBJ file (through the asset cache, so a file is read once however many
// renderers name it). Lives on the engine: engine.get<MeshLibrary>().
class MeshLibrary {
public:
    explicit MeshLibrary(Engine& engine) : engine_(engine) {}

    // The built-in mesh of `shape`; null for MeshShape::File.
    std::shared_ptr<const Mesh> primitive(MeshShape shape);
    // The OBJ file at `path`, relative to the content directory. Null when it cannot
    // be loaded; the first failure of each path is logged, naming the file and `context`.
    std::shared_ptr<const Mesh> file(std::string_view path, const GameObject* context = nullptr);

private:
    Engine& engine_;
    std::array<std::shared_ptr<const Mesh>, 6> primitives_;
    std::set<std::string, std::less<>> reported_;
};

} // namespace engine
