/*
 * Loads a PNG into RGBA bytes and stores RGB bytes as a PNG, both through libpng's png_image
 * struct. A read runs in two steps: the header is parsed and its size checked, and only then is
 * the pixel buffer allocated and filled. A failure returns false with the path and reason in
 * `error`, and a failed read leaves `image` as it was.
 */
#include "engine/render/PngFile.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <system_error>

namespace engine {

bool PngFile::read(const std::filesystem::path& path, PngImage& image, std::string& error) {
    png_image png;
    // libpng requires the struct zeroed apart from the version before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = path.string() + ": cannot read PNG: " + png.message;
        png_image_free(&png);
        return false;
    }
    if (png.width == 0 || png.height == 0 || png.width > MaxSide || png.height > MaxSide) {
        error = path.string() + ": PNG is " + std::to_string(png.width) + "x" + std::to_string(png.height) +
                " pixels, the limit is " + std::to_string(MaxSide) + " per side";
        png_image_free(&png);
        return false;
    }
    // Deflate expands at most 1032 times, and a pixel is at least one bit before it
    // becomes four bytes of RGBA: a header that claims more pixels than the file's
    // bytes can hold is refused before the pixels are allocated.
    std::error_code ec;
    const std::uintmax_t fileBytes = std::filesystem::file_size(path, ec);
    // Widened to 64 bits before multiplying. A 100-byte file allows 100 * 32 * 1032 + 4096 =
    // 3306496 bytes: 900x900 (3240000) passes, 1024x1024 (4194304) is refused.
    const std::uint64_t pixelBytes = std::uint64_t(png.width) * png.height * 4;
    if (ec || pixelBytes > std::uint64_t(fileBytes) * 32 * 1032 + 4096) {
        error = path.string() + ": PNG header says " + std::to_string(png.width) + "x" +
                std::to_string(png.height) + " pixels, more than its " + std::to_string(fileBytes) +
                " bytes can hold";
        png_image_free(&png);
        return false;
    }
    // Set before PNG_IMAGE_SIZE, which works out the buffer size from the format.
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        error = path.string() + ": cannot decode PNG: " + png.message;
        png_image_free(&png);
        return false;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba = std::move(pixels);
    return true;
}

bool PngFile::writeRgb(const std::filesystem::path& path, int width, int height,
                       const std::vector<std::uint8_t>& rgb, std::string& error) {
    // libpng gets a bare pointer and works out the length from the size, so the buffer must match
    // exactly: 2x2 needs 12 bytes.
    if (width < 1 || height < 1 ||
        rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        error = path.string() + ": cannot write PNG: pixel buffer does not match " + std::to_string(width) +
                "x" + std::to_string(height);
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = path.string() + ": cannot write PNG: " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

} // namespace engine
