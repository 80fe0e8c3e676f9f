#include "engine/scene3d/MeshLibrary.h"

#include "engine/assets/AssetCache.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene3d/MeshAsset.h"
#include "engine/scene3d/MeshRenderer.h"

namespace engine {

std::shared_ptr<const Mesh> MeshLibrary::primitive(MeshShape shape) {
    auto index = static_cast<size_t>(shape);
    if (index >= primitives_.size()) return nullptr;
    auto& slot = primitives_[index];
    if (!slot) {
        switch (shape) {
        case MeshShape::Box:
            slot = std::make_shared<const Mesh>(Mesh::box());
            break;
        case MeshShape::Sphere:
            slot = std::make_shared<const Mesh>(Mesh::sphere());
            break;
        case MeshShape::Capsule:
            slot = std::make_shared<const Mesh>(Mesh::capsule());
            break;
        case MeshShape::Plane:
            slot = std::make_shared<const Mesh>(Mesh::plane());
            break;
        case MeshShape::ContactShadow:
            slot = std::make_shared<const Mesh>(Mesh::contactShadow());
            break;
        case MeshShape::File:
            break;
        }
    }
    return slot;
}

std::shared_ptr<const Mesh> MeshLibrary::file(std::string_view path, const GameObject* context) {
    std::string error;
    auto asset = engine_.get<AssetCache>().load<MeshAsset>(path, error);
    if (asset) return asset->mesh();
    std::string key(path);
    // insert reports true only for a new path, so later failures return null silently. The load
    // itself is still asked for on each call.
    if (reported_.insert(key).second) {
        std::string where =
            context ? "MeshRenderer on " + context->path() + ": " : std::string("MeshRenderer: ");
        engine_.log().error(where + (error.empty() ? "cannot load mesh \"" + key + "\"" : error), context);
    }
    return nullptr;
}

} // namespace engine
