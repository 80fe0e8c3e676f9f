/*
 * Resamples one clip into a stereo mix by walking a fractional position through its frames.
 * mixInto asks have() for the two frames around the position, reads them with sample() and blends
 * them. For a streamed clip, have() decodes ahead into a sliding window and learns the length of a
 * pass only on reaching its end. sample() does no bounds check, so have() must have accepted the
 * index first.
 */
#include "engine/audio/VoiceRenderer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggStream.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {
// Frames a streamed clip decodes at a time.
constexpr size_t StreamFrames = 2048;
constexpr float SampleScale = 1.0f / 32768.0f;
} // namespace

VoiceRenderer::VoiceRenderer(std::shared_ptr<const AudioClip> clip, int outputRate, bool loop)
    : clip_(std::move(clip)), loop_(loop) {
    if (!clip_ || outputRate <= 0) {
        ok_ = false;
        ended_ = true;
        return;
    }
    channels_ = clip_->channels();
    // A 22050 Hz clip on a 44100 Hz output advances half a frame per output frame.
    step_ = static_cast<double>(clip_->sampleRate()) / outputRate;
    if (clip_->streamed()) {
        std::string error;
        stream_ = OggStream::open(clip_->streamFile(), error);
        if (!stream_) {
            ok_ = false;
            ended_ = true;
        }
    } else {
        frames_ = clip_->frameCount();
        // An empty clip is still ok(), but has ended before its first frame.
        if (frames_ == 0) ended_ = true;
    }
}

VoiceRenderer::~VoiceRenderer() = default;

void VoiceRenderer::setPitch(float pitch) {
    if (std::isnan(pitch)) return;
    pitch_ = std::clamp(pitch, MinPitch, MaxPitch);
}

bool VoiceRenderer::have(std::uint64_t index) {
    if (!stream_) return index < frames_;
    while (index >= decodedEnd_ && !streamDone_) {
        // Keep the frame before the one asked for (the interpolation's left side).
        const std::uint64_t keepFrom = index > 0 ? index - 1 : 0;
        if (keepFrom > windowStart_) {
            // At high speed the wanted frame can lie beyond all that is decoded; then the whole
            // window is dropped and decoding runs on until it gets there.
            const std::uint64_t drop = std::min(keepFrom, decodedEnd_) - windowStart_;
            window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(drop * channels_));
            windowStart_ += drop;
        }
        const size_t old = window_.size();
        window_.resize(old + StreamFrames * static_cast<size_t>(channels_));
        const long got = stream_->read(window_.data() + old, StreamFrames);
        window_.resize(old + static_cast<size_t>(std::max(got, 0L)) * static_cast<size_t>(channels_));
        if (got <= 0) {
            // Damaged data is treated like the end, so a loop repeats the part before it.
            streamDone_ = true;
            frames_ = decodedEnd_;
        } else {
            decodedEnd_ += static_cast<std::uint64_t>(got);
        }
    }
    return index < decodedEnd_ && index >= windowStart_;
}

float VoiceRenderer::sample(std::uint64_t index, int channel) const {
    // A mono clip has only channel 0, which therefore serves both sides.
    const size_t c = static_cast<size_t>(std::min(channel, channels_ - 1));
    if (!stream_) return clip_->samples()[index * static_cast<size_t>(channels_) + c] * SampleScale;
    return window_[(index - windowStart_) * static_cast<size_t>(channels_) + c] * SampleScale;
}

size_t VoiceRenderer::mixInto(float* out, size_t frames, float gain) {
    size_t n = 0;
    // A clip that runs out exactly as the buffer fills is marked ended by the next call.
    while (n < frames && !ended_) {
        auto index = static_cast<std::uint64_t>(position_);
        if (!have(index)) {
            // Past the end of one pass: the length is known now.
            if (!loop_ || frames_ == 0) {
                ended_ = true;
                break;
            }
            // Keeps the overshoot so the loop stays in time: 1000.5 in a pass of 1000 frames
            // becomes 0.5.
            position_ = std::fmod(position_, static_cast<double>(frames_));
            if (stream_) {
                if (!stream_->rewind()) {
                    ended_ = true;
                    break;
                }
                window_.clear();
                // Must match the rewound decoder, whose next frame is source frame 0.
                windowStart_ = decodedEnd_ = 0;
                streamDone_ = false;
            }
            continue;
        }
        const float frac = static_cast<float>(position_ - static_cast<double>(index));
        // The right side of the interpolation; at the last frame it is the frame itself
        // (or the first one again for a loop kept in memory). Asking a stream for it keeps
        // `index` in the window.
        std::uint64_t next = index + 1;
        if (!have(next)) next = loop_ && !stream_ ? 0 : index;
        for (int ch = 0; ch < 2; ++ch) {
            const float a = sample(index, ch);
            const float b = sample(next, ch);
            // At position 10.25 this is three quarters of frame 10 and one quarter of frame 11.
            out[2 * n + static_cast<size_t>(ch)] += (a + (b - a) * frac) * gain;
        }
        ++n;
        position_ += step_ * pitch_;
    }
    return n;
}

} // namespace engine
