// Feeds arbitrary bytes to the PNG reader as a file; an image it accepts must
// hold exactly its pixels.

#include "engine/render/PngFile.h"
#include "fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto file = fuzz::scratch().write("image.png", data, size);
    engine::PngImage image;
    std::string error;
    if (!engine::PngFile::read(file, image, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        __builtin_trap();
    return 0;
}
