#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/reflect/EnumNames.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Sprite;
class TypeRegistry;

// What a MeshRenderer draws: a built-in shape or an OBJ file. ContactShadow is the soft
// round shadow of Mesh::contactShadow, meant for a renderer that shades.
enum class MeshShape { Box, Sphere, Capsule, Plane, File, ContactShadow };

template <> struct EnumNames<MeshShape> { static std::vector<std::pair<std::string, int>> get(); };

// Draws a mesh at its object's world matrix in its base colour (and texture), while
// enabled and active in the hierarchy (see WorldPainter).
class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    // Content-relative OBJ path, used when shape is File.
    std::string meshFile;
    // Base colour: multiplies the vertex colours and the texture.
    Color color = Color::white();
    // Optional base-colour image (a PNG of the content folder, or one a model brought).
    std::shared_ptr<Sprite> texture;
    // Whether it throws a shadow in the sun (a ground that nothing lies below need not).
    bool castShadows = true;
    // A shade darkens what lies under it instead of being lit: the picture is multiplied
    // by its vertex colours (white leaves it, grey darkens), after the opaque meshes. It
    // throws no shadow and hides nothing. Soft contact shadows under furniture and
    // characters are shades.
    bool shade = false;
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
