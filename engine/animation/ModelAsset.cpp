/*
 * Finds a model's nodes and clips by exact name with a linear scan, where the first match wins,
 * and passes file loading on to the glTF reader.
 */
#include "engine/animation/ModelAsset.h"

#include "engine/animation/GltfReader.h"

namespace engine {

int ModelAsset::findNode(std::string_view name) const {
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimationClip* ModelAsset::findClip(std::string_view name) const {
    for (const auto& clip : clips_)
        if (clip->name == name) return clip.get();
    return nullptr;
}

std::shared_ptr<Asset> ModelAsset::loadFile(const std::filesystem::path& file, std::string& error) {
    return GltfReader::read(file, error);
}

} // namespace engine
