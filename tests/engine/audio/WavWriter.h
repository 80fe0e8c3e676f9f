#pragma once

#include "tests/support/TempDir.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

// Writes PCM WAV files and synthesises the small sounds of the content folder,
// so tests can build fixtures and the content sounds can be made again.
namespace engine::audio_test {

inline void putU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
inline void putU32(std::vector<uint8_t>& out, uint32_t v) {
    putU16(out, v & 0xffff);
    putU16(out, v >> 16);
}
inline void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

// A PCM WAV file around raw sample bytes of `bitsPerSample` (8: unsigned, 16: signed little-endian).
inline std::vector<uint8_t> wavFile(const std::vector<uint8_t>& data, int channels, int rate,
                                    int bitsPerSample) {
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bitsPerSample / 8);
    std::vector<uint8_t> out;
    out.reserve(44 + data.size());
    putTag(out, "RIFF");
    putU32(out, static_cast<uint32_t>(36 + data.size()));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1); // PCM
    putU16(out, static_cast<uint32_t>(channels));
    putU32(out, static_cast<uint32_t>(rate));
    putU32(out, static_cast<uint32_t>(rate) * blockAlign);
    putU16(out, blockAlign);
    putU16(out, static_cast<uint32_t>(bitsPerSample));
    putTag(out, "data");
    putU32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A 16-bit PCM WAV file of interleaved samples.
inline std::vector<uint8_t> wavFile16(const std::vector<int16_t>& samples, int channels, int rate) {
    std::vector<uint8_t> data;
    for (int16_t s : samples)
        putU16(data, static_cast<uint16_t>(s));
    return wavFile(data, channels, rate, 16);
}

inline void writeBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

inline int16_t toSample(double v) {
    v = std::fmax(-1.0, std::fmin(1.0, v));
    return static_cast<int16_t>(std::lround(v * 32767.0));
}

using AudioTempDir = ::test_support::TempDir;

} // namespace engine::audio_test
