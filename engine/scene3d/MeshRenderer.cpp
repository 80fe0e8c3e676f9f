#include "engine/scene3d/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/MeshLibrary.h"
#include "engine/scene3d/Sprite.h"

namespace engine {

std::vector<std::pair<std::string, int>> EnumNames<MeshShape>::get() {
    return {{"Box", static_cast<int>(MeshShape::Box)},
            {"Sphere", static_cast<int>(MeshShape::Sphere)},
            {"Capsule", static_cast<int>(MeshShape::Capsule)},
            {"Plane", static_cast<int>(MeshShape::Plane)},
            {"File", static_cast<int>(MeshShape::File)},
            {"ContactShadow", static_cast<int>(MeshShape::ContactShadow)}};
}

const Mesh* MeshRenderer::mesh() {
    if (modelMesh) return modelMesh.get();
    // The path matters only for File; changing meshFile on a box resolves nothing.
    bool fileChanged = shape == MeshShape::File && resolvedFile_ != meshFile;
    // resolved_ is needed because the remembered shape starts as Box, the default, and the first
    // call would otherwise look up to date.
    if (!resolved_ || resolvedShape_ != shape || fileChanged) {
        // Recorded before the attempt, so a failure is remembered as well: null is returned
        // without another try or log entry until shape or path changes.
        resolved_ = true;
        resolvedShape_ = shape;
        resolvedFile_ = meshFile;
        auto& library = engine().get<MeshLibrary>();
        if (shape != MeshShape::File) {
            mesh_ = library.primitive(shape);
        } else if (meshFile.empty()) {
            mesh_.reset();
            log().error("MeshRenderer on " + gameObject().path() + ": shape is File but meshFile is empty",
                        &gameObject());
        } else {
            mesh_ = library.file(meshFile, &gameObject());
        }
    }
    return mesh_.get();
}

void MeshRenderer::registerType(TypeRegistry& registry) {
    registry.add<MeshRenderer>("MeshRenderer")
        .field("shape", &MeshRenderer::shape)
        .field("meshFile", &MeshRenderer::meshFile)
        .field("color", &MeshRenderer::color)
        .field("texture", &MeshRenderer::texture)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("shade", &MeshRenderer::shade);
}

} // namespace engine
