#pragma once

#include "engine/reflect/Asset.h"
#include "engine/render/Mesh.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// A Wavefront OBJ file of the content folder, shared by every renderer that names it.
class MeshAsset : public Asset {
public:
    static constexpr const char* AssetType = "Mesh";

    explicit MeshAsset(std::shared_ptr<const Mesh> mesh) : mesh_(std::move(mesh)) {}
    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }

    // Loader for the asset cache: null and "file:line: reason" for a malformed file.
    static std::shared_ptr<Asset> loadFile(const std::filesystem::path& file, std::string& error);

private:
    std::shared_ptr<const Mesh> mesh_;
};

} // namespace engine
