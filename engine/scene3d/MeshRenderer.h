#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class TypeRegistry;

// What a MeshRenderer draws: a built-in shape or an OBJ file.
enum class MeshShape { Box, Sphere, Capsule, Plane, File };

template <> struct EnumNames<MeshShape> { static std::vector<std::pair<std::string, int>> get(); };

// Draws a mesh at its object's world matrix in one flat colour, while enabled and
// active in the hierarchy (see WorldPainter).
class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    // Content-relative OBJ path, used when shape is File.
    std::string meshFile;
    Color color = Color::white();
    // A mesh given by code (a node of a loaded model); drawn instead of shape/meshFile.
    std::shared_ptr<const Mesh> modelMesh;
    // Joint matrices (model space, inverse bind applied) written each frame by the
    // skinning component on the same object; empty for a static mesh.
    std::vector<Mat4> skinJoints;

    // The mesh to draw, or null when the file cannot be loaded (logged once).
    // Resolved again only when shape or meshFile change.
    const Mesh* mesh();

    static void registerType(TypeRegistry& registry);

private:
    std::shared_ptr<const Mesh> mesh_;
    MeshShape resolvedShape_ = MeshShape::Box;
    std::string resolvedFile_;
    bool resolved_ = false;
};

} // namespace engine
