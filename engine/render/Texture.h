#pragma once

#include "engine/math/Color.h"
#include "engine/render/GpuResources.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// RGBA8 image kept in CPU memory (rows top to bottom) and uploaded to GL the first time
// the renderer draws it, so textures can be loaded before a context exists.
class Texture {
public:
    // Loads a PNG. Returns nullptr and "path: reason" on failure.
    static std::shared_ptr<Texture> load(const std::filesystem::path& path, std::string& error);
    // A 1x1 texture of one colour.
    static std::shared_ptr<Texture> solid(Color color);
    // Takes width * height * 4 bytes; nullptr when the sizes do not match.
    static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<std::uint8_t> rgba);

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
    friend class Renderer;
    Texture(int width, int height, std::vector<std::uint8_t> rgba)
        : width_(width), height_(height), pixels_(std::move(rgba)) {}

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    mutable GpuResources::Handles gpu_;
};

} // namespace engine
