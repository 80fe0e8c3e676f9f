#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Decodes Ogg Vorbis files to interleaved signed 16-bit samples.
struct OggDecoder {
    struct Result {
        std::vector<int16_t> samples;
        int channels = 0;
        int sampleRate = 0;
    };
    // False with "path: reason" in `error` when the file is not a readable Ogg
    // Vorbis stream, or its streams change channel count or rate part way.
    static bool decode(const std::filesystem::path& file, Result& out, std::string& error);
};

} // namespace engine
