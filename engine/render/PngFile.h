#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// 8-bit RGBA pixels, rows top to bottom.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Reads and writes PNG files with libpng's simplified API (no setjmp in our code).
class PngFile {
public:
    // Largest image read, per side; bigger files are refused instead of allocating gigabytes.
    static constexpr int MaxSide = 16384;

    // Any PNG colour type is converted to 8-bit RGBA.
    static bool read(const std::filesystem::path& path, PngImage& image, std::string& error);
    // Writes `rgb` (3 bytes a pixel, rows top to bottom) as an opaque RGB PNG.
    static bool writeRgb(const std::filesystem::path& path, int width, int height,
                         const std::vector<std::uint8_t>& rgb, std::string& error);
};

} // namespace engine
