#pragma once

#include "engine/reflect/Asset.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Texture;

// An image file used by UI images: a texture kept in memory until drawn.
class Sprite : public Asset {
public:
    static constexpr const char* AssetType = "Sprite";

    explicit Sprite(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {}

    // Loads a PNG; null and "path: reason" when it cannot be read.
    static std::shared_ptr<Sprite> load(const std::filesystem::path& file, std::string& error);

    const Texture* texture() const { return texture_.get(); }
    int width() const;
    int height() const;

private:
    std::shared_ptr<Texture> texture_;
};

} // namespace engine
