/*
 * Builds textures in CPU memory from a PNG, a single colour or ready pixels; nothing here touches
 * GL. The constructor checks nothing, so sizes are verified before it is called with outside
 * pixels.
 */
#include "engine/render/Texture.h"

#include "engine/math/Mathf.h"
#include "engine/render/PngFile.h"

#include <cmath>

namespace engine {

std::shared_ptr<Texture> Texture::load(const std::filesystem::path& path, std::string& error) {
    PngImage image;
    if (!PngFile::read(path, image, error)) return nullptr;
    return std::shared_ptr<Texture>(new Texture(image.width, image.height, std::move(image.rgba)));
}

std::shared_ptr<Texture> Texture::solid(Color color) {
    // Maps 0..1 to 0..255, so 0.2 becomes 51; NaN is caught first because clamping may let it
    // through.
    auto byte = [](float v) {
        return std::isnan(v) ? std::uint8_t{0}
                             : static_cast<std::uint8_t>(mathf::roundToInt(mathf::clamp01(v) * 255.0f));
    };
    return std::shared_ptr<Texture>(
        new Texture(1, 1, {byte(color.r), byte(color.g), byte(color.b), byte(color.a)}));
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // Multiplies as size_t, since the product could overflow int; 2x2 needs 16 bytes.
    if (width < 1 || height < 1 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return nullptr;
    return std::shared_ptr<Texture>(new Texture(width, height, std::move(rgba)));
}

} // namespace engine
