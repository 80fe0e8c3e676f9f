/*
 * Sums the voices in short blocks, lowers music under speech and limits the result. mix() cuts the
 * request into blocks; mixBlock moves the music level, renders each voice into scratch_, gathers
 * them in block_ and adds the limited sum to the output. The music level and limiter gain carry
 * over between calls, so buffer borders make no jump. There is no lock here: a caller using
 * several threads must supply its own.
 */
#include "engine/audio/VoiceMixer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/VoiceRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

VoiceMixer::VoiceMixer(int outputRate) : rate_(outputRate) {}

// Defined here because destroying the voices needs the complete VoiceRenderer type.
VoiceMixer::~VoiceMixer() = default;

namespace {
// The ducking follows the speech in blocks this long (about 6 ms).
constexpr size_t DuckBlock = 256;
} // namespace

// Speech wins when a record is marked as both speech and music.
VoiceMixer::Role VoiceMixer::roleOf(const PlayRecord& record) {
    if (record.speech) return Role::Speech;
    return record.music ? Role::Music : Role::Sound;
}

void VoiceMixer::start(VoiceId id, const std::shared_ptr<const AudioClip>& clip, float gain, float pitch,
                       bool loop, Role role) {
    auto renderer = std::make_unique<VoiceRenderer>(clip, rate_, loop);
    renderer->setPitch(pitch);
    add(id, std::move(renderer), gain, role);
}

void VoiceMixer::add(VoiceId id, std::unique_ptr<VoiceRenderer> renderer, float gain, Role role) {
    if (!renderer || !renderer->ok()) return; // a streamed file that went away: nothing plays
    // An id already in use has its voice replaced. NaN is turned to 0 first because clamp would
    // let it through.
    voices_[id] = Voice{std::move(renderer), std::isnan(gain) ? 0.0f : std::clamp(gain, 0.0f, 1.0f), role};
}

void VoiceMixer::stop(VoiceId id) {
    voices_.erase(id);
}

void VoiceMixer::setGain(VoiceId id, float gain) {
    if (auto it = voices_.find(id); it != voices_.end() && !std::isnan(gain))
        it->second.gain = std::clamp(gain, 0.0f, 1.0f);
}

void VoiceMixer::setPitch(VoiceId id, float pitch) {
    if (auto it = voices_.find(id); it != voices_.end()) it->second.renderer->setPitch(pitch);
}

void VoiceMixer::mix(float* out, size_t frames, const std::vector<float*>* roles) {
    // 1000 frames become blocks of 256, 256, 256 and 232.
    for (size_t done = 0; done < frames; done += DuckBlock)
        mixBlock(out + 2 * done, std::min(DuckBlock, frames - done), roles, done);
}

void VoiceMixer::mixBlock(float* out, size_t frames, const std::vector<float*>* roles, size_t offset) {
    // Where the music's level goes over this block: down while any speech sounds.
    const float seconds = static_cast<float>(frames) / static_cast<float>(rate_);
    // Presence counts, not loudness: a speech voice at gain 0 still lowers the music.
    if (std::any_of(voices_.begin(), voices_.end(),
                    [](const auto& v) { return v.second.role == Role::Speech; }))
        sinceSpeech_ = 0;
    else
        sinceSpeech_ += seconds;
    const bool speaking = sinceSpeech_ <= DuckHold;
    const float target = speaking ? SpeechDuck : 1.0f;
    const float rate = (1 - SpeechDuck) * seconds / (speaking ? DuckAttack : DuckRelease);
    const float from = duck_;
    // Moves at most one step and stops at the target. At 44100 Hz a full block steps down by about
    // 0.047, so going from 1 to 0.35 takes 14 blocks.
    duck_ = target < duck_ ? std::max(target, duck_ - rate) : std::min(target, duck_ + rate);

    scratch_.resize(2 * frames);
    block_.assign(2 * frames, 0.0f);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        // Cleared for each voice because mixInto adds, and a voice that ends part way leaves the
        // rest of the block untouched.
        std::fill(scratch_.begin(), scratch_.end(), 0.0f);
        v.renderer->mixInto(scratch_.data(), frames, v.gain);
        if (v.role == Role::Music)
            for (size_t f = 0; f < frames; ++f) {
                // A straight ramp from the last block's level, reaching duck_ on the last frame,
                // avoids an audible step.
                const float level =
                    from + (duck_ - from) * static_cast<float>(f + 1) / static_cast<float>(frames);
                scratch_[2 * f] *= level;
                scratch_[2 * f + 1] *= level;
            }
        for (size_t i = 0; i < 2 * frames; ++i)
            block_[i] += scratch_[i];
        const auto role = static_cast<size_t>(v.role);
        // Role buffers get the voice with its gain and ducking, but before the limiter.
        if (roles && role < roles->size() && (*roles)[role]) {
            float* mine = (*roles)[role] + 2 * offset;
            for (size_t i = 0; i < 2 * frames; ++i)
                mine[i] += scratch_[i];
        }
        if (v.renderer->ended())
            it = voices_.erase(it);
        else
            ++it;
    }
    // The limiter: down at once to what keeps this frame under the ceiling, back up
    // smoothly (about two thirds of the way in LimiterRelease).
    const float release = 1 - std::exp(-1 / (LimiterRelease * static_cast<float>(rate_)));
    for (size_t f = 0; f < frames; ++f) {
        const float peak = std::max(std::abs(block_[2 * f]), std::abs(block_[2 * f + 1]));
        limiter_ += (1 - limiter_) * release;
        // Checked after the recovery step, so the recovered gain cannot exceed the ceiling. With a
        // peak of 1.78 and a gain of 1, the gain drops to 0.5 and the frame comes out at 0.89. A
        // silent frame never reaches the division.
        if (peak * limiter_ > Ceiling) limiter_ = Ceiling / peak;
        limiterLowest_ = std::min(limiterLowest_, limiter_);
        out[2 * f] += block_[2 * f] * limiter_;
        out[2 * f + 1] += block_[2 * f + 1] * limiter_;
    }
}

} // namespace engine
