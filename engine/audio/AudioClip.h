#pragma once

#include "engine/reflect/Asset.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A decoded sound: interleaved signed 16-bit samples at the file's own rate and
// channel count. The length is known without a sound device, so the silent
// backend can tell when a sound would have finished.
class AudioClip : public Asset {
public:
    static constexpr const char* AssetType = "AudioClip";

    // Decodes an Ogg Vorbis (.ogg) or WAV file. Null with "path: reason" in
    // `error` when the file is missing or cannot be decoded.
    static std::shared_ptr<AudioClip> loadFile(const std::filesystem::path& file, std::string& error);
    // A clip made from samples already in memory; null when the layout is invalid
    // (no channels, a rate of zero, or a partial frame at the end).
    static std::shared_ptr<AudioClip> fromSamples(std::vector<int16_t> samples, int channels, int sampleRate);

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Interleaved frames, channels() samples each.
    const std::vector<int16_t>& samples() const { return samples_; }
    size_t frameCount() const { return samples_.size() / static_cast<size_t>(channels_); }
    // Seconds of sound.
    float length() const { return static_cast<float>(static_cast<double>(frameCount()) / sampleRate_); }

private:
    AudioClip(std::vector<int16_t> samples, int channels, int sampleRate)
        : samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate) {}

    std::vector<int16_t> samples_;
    int channels_;
    int sampleRate_;
};

} // namespace engine
