/*
 * Turns an OBJ file into a shared mesh asset, treating one that parses but holds no triangles as a
 * failed load.
 */
#include "engine/scene3d/MeshAsset.h"

namespace engine {

std::shared_ptr<Asset> MeshAsset::loadFile(const std::filesystem::path& file, std::string& error) {
    auto mesh = Mesh::loadObj(file, error);
    if (!mesh) return nullptr;
    if (mesh->triangleCount() == 0) {
        error = file.string() + ": the file has no faces";
        return nullptr;
    }
    return std::make_shared<MeshAsset>(std::move(mesh));
}

} // namespace engine
