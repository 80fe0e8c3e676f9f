#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioClip;
class OggStream;

// Plays one clip into a stereo float mix at the output's rate: reads the clip's
// frames (from memory, or from its file as it goes for a streamed clip), steps
// through them at `pitch` times the clip's own speed with linear interpolation,
// so a pitch of 2 sounds an octave up and twice as fast, and adds them scaled by
// the gain. Mono clips sound on both sides; channels past the second are dropped.
class VoiceRenderer {
public:
    VoiceRenderer(std::shared_ptr<const AudioClip> clip, int outputRate, bool loop);
    ~VoiceRenderer();
    VoiceRenderer(const VoiceRenderer&) = delete;
    VoiceRenderer& operator=(const VoiceRenderer&) = delete;

    // False when a streamed clip's file could not be opened: such a voice is silent.
    bool ok() const { return ok_; }
    // Pitch is clamped to [MinPitch, MaxPitch]; NaN is ignored.
    static constexpr float MinPitch = 0.1f;
    static constexpr float MaxPitch = 4.0f;
    void setPitch(float pitch);
    float pitch() const { return pitch_; }

    // Adds up to `frames` stereo frames (left, right) times `gain` into `out`.
    // Returns the frames written; fewer than asked once the clip has ended.
    size_t mixInto(float* out, size_t frames, float gain);
    bool ended() const { return ended_; }

private:
    // Makes the frames up to source frame `index + 1` available; false past the end.
    bool have(std::uint64_t index);
    // Sample of `channel` (0 or 1) at source frame `index`.
    float sample(std::uint64_t index, int channel) const;

    std::shared_ptr<const AudioClip> clip_;
    std::unique_ptr<OggStream> stream_;
    int channels_ = 1;
    double step_ = 1;     // source frames per output frame at pitch 1
    double position_ = 0; // in source frames since the start of the current pass
    float pitch_ = 1;
    bool loop_ = false;
    bool ok_ = true;
    bool ended_ = false;
    std::uint64_t frames_ = 0; // frames in one pass; 0 while unknown for a stream
    // A streamed clip keeps a window of decoded frames: from windowStart_ on.
    std::vector<std::int16_t> window_;
    std::uint64_t windowStart_ = 0;
    std::uint64_t decodedEnd_ = 0; // source frames decoded so far in this pass
    bool streamDone_ = false;
};

} // namespace engine
