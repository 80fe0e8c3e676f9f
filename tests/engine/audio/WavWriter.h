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

constexpr int ContentRate = 22050;
constexpr double Pi = 3.14159265358979323846;

// 50 ms: a bright tick that dies away within a few milliseconds.
inline std::vector<int16_t> clickSound() {
    const int n = ContentRate * 50 / 1000;
    std::vector<int16_t> out(n);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / ContentRate;
        out[i] = toSample(0.6 * std::exp(-t / 0.006) * std::sin(2 * Pi * 1800 * t));
    }
    return out;
}

// 2 s: a quiet A major chord with a slow swell. Every partial has a whole
// number of cycles in 2 s, so the end meets the start and the loop has no seam.
inline std::vector<int16_t> musicLoop() {
    const int n = ContentRate * 2;
    const double notes[] = {220, 277, 330, 440};
    std::vector<int16_t> out(n);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / ContentRate;
        double v = 0;
        for (double f : notes)
            v += std::sin(2 * Pi * f * t);
        double swell = 0.75 + 0.25 * std::sin(2 * Pi * 1.0 * t);
        out[i] = toSample(0.06 * swell * v);
    }
    return out;
}

// 150 ms: two rising bell notes, the second over the tail of the first, each
// with a soft attack; the whole fades to silence at the very end.
inline std::vector<int16_t> coinChime() {
    const int n = ContentRate * 150 / 1000;
    auto bell = [](double t, double start, double f, double decay) {
        if (t < start) return 0.0;
        double local = t - start;
        double attack = std::fmin(1.0, local / 0.002);
        return attack * std::exp(-local / decay) *
               (std::sin(2 * Pi * f * local) + 0.3 * std::sin(4 * Pi * f * local));
    };
    std::vector<int16_t> out(n);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / ContentRate;
        double tail = std::fmin(1.0, (0.15 - t) / 0.005);
        out[i] = toSample(0.4 * tail * (bell(t, 0, 988, 0.03) + bell(t, 0.05, 1319, 0.04)));
    }
    return out;
}

using AudioTempDir = ::test_support::TempDir;

} // namespace engine::audio_test
