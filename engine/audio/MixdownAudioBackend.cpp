#include "engine/audio/MixdownAudioBackend.h"

#include "engine/audio/SilentAudioBackend.h"

#include <cmath>

namespace engine {

MixdownAudioBackend::MixdownAudioBackend(Clock clock, size_t buses, BusOf busOf)
    : clock_(std::move(clock)), busOf_(std::move(busOf)), origin_(clock_()), mixer_(Rate),
      buses_(buses == 0 ? 1 : buses) {}

void MixdownAudioBackend::catchUp() {
    const auto target = static_cast<size_t>(std::llround(std::max(0.0, clock_() - origin_) * Rate));
    const size_t done = frames();
    if (target <= done) return;
    const size_t count = target - done;
    mix_.resize(2 * target, 0.0f);
    std::vector<float*> buses;
    for (auto& b : buses_) {
        b.resize(2 * target, 0.0f);
        buses.push_back(b.data() + 2 * done);
    }
    mixer_.mix(mix_.data() + 2 * done, count, &buses);
}

void MixdownAudioBackend::start(VoiceId id, const std::shared_ptr<AudioClip>& clip, float gain,
                                const PlayRecord& record) {
    catchUp();
    if (played_.size() >= SilentAudioBackend::RecordLimit) played_.pop_front();
    played_.push_back(record);
    const size_t bus = busOf_ ? busOf_(record) : 0;
    mixer_.start(id, clip, gain, record.pitch, record.loop, bus);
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
