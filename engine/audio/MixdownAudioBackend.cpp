/*
 * Mixes voices into memory, following a clock handed in by the caller. Before a start, stop, gain
 * or pitch change, catchUp() mixes the frames up to the present, so the change is heard from that
 * moment on.
 */
#include "engine/audio/MixdownAudioBackend.h"

#include "engine/audio/SilentAudioBackend.h"

#include <cmath>

namespace engine {

MixdownAudioBackend::MixdownAudioBackend(Clock clock)
    : clock_(std::move(clock)), origin_(clock_()), mixer_(Rate) {}

void MixdownAudioBackend::catchUp() {
    // Counted from the origin each time, so rounding errors do not add up; a clock behind the
    // origin counts as 0.
    const auto target = static_cast<size_t>(std::llround(std::max(0.0, clock_() - origin_) * Rate));
    const size_t done = frames();
    if (target <= done) return;
    const size_t count = target - done;
    // Two floats per frame: with 100 frames done and a target of 150, mixing writes 50 frames from
    // float 200 on.
    mix_.resize(2 * target, 0.0f);
    std::vector<float*> roles;
    for (auto& r : roles_) {
        r.resize(2 * target, 0.0f);
        roles.push_back(r.data() + 2 * done);
    }
    mixer_.mix(mix_.data() + 2 * done, count, &roles);
}

void MixdownAudioBackend::start(VoiceId id, const std::shared_ptr<AudioClip>& clip, float gain,
                                const PlayRecord& record) {
    catchUp();
    if (played_.size() >= SilentAudioBackend::RecordLimit) played_.pop_front();
    played_.push_back(record);
    mixer_.start(id, clip, gain, record.pitch, record.loop, VoiceMixer::roleOf(record));
}

void MixdownAudioBackend::stop(VoiceId id) {
    catchUp();
    mixer_.stop(id);
}

void MixdownAudioBackend::setGain(VoiceId id, float gain) {
    catchUp();
    mixer_.setGain(id, gain);
}

void MixdownAudioBackend::setPitch(VoiceId id, float pitch) {
    catchUp();
    mixer_.setPitch(id, pitch);
}

} // namespace engine
