#pragma once

#include "engine/reflect/Asset.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound: interleaved signed 16-bit samples at the file's own rate and channel count.
// Short sounds are decoded whole when loaded. A long Ogg Vorbis file (music) is only
// opened to read its layout and length, and the sound device decodes it while it
// plays (see OggStream). The length is known either way without a sound device, so the
// silent backend can tell when a sound would have finished.
class AudioClip : public Asset {
public:
    static constexpr const char* AssetType = "AudioClip";

    // Ogg Vorbis files at least this long are streamed rather than decoded at load.
    static constexpr std::uintmax_t StreamedFileBytes = 256 * 1024;

    // Decodes an Ogg Vorbis (.ogg) or WAV file, or opens a long Ogg file for streaming.
    // Null with "path: reason" in `error` when the file is missing or cannot be read.
    static std::shared_ptr<AudioClip> loadFile(const std::filesystem::path& file, std::string& error);
    // A clip made from samples already in memory; null when the layout is invalid
    // (no channels, a rate of zero, or a partial frame at the end).
    static std::shared_ptr<AudioClip> fromSamples(std::vector<int16_t> samples, int channels, int sampleRate);

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Interleaved frames, channels() samples each; empty for a streamed clip.
    const std::vector<int16_t>& samples() const { return samples_; }
    // Whether the samples are read from the file while the sound plays (see OggStream).
    bool streamed() const { return streamed_; }
    // The file a streamed clip is read from (path() may be a content path instead).
    const std::filesystem::path& streamFile() const { return streamFile_; }
    size_t frameCount() const {
        return streamed_ ? streamedFrames_ : samples_.size() / static_cast<size_t>(channels_);
    }
    // Seconds of sound.
    float length() const { return static_cast<float>(static_cast<double>(frameCount()) / sampleRate_); }

private:
    std::vector<int16_t> samples_;
    int channels_;
    int sampleRate_;
    bool streamed_ = false;
    size_t streamedFrames_ = 0;
    std::filesystem::path streamFile_;

    AudioClip(std::vector<int16_t> samples, int channels, int sampleRate)
        : samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate) {}
};

} // namespace engine
