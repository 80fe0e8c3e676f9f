#include "engine/audio/VoiceMixer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/VoiceRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

VoiceMixer::VoiceMixer(int outputRate) : rate_(outputRate) {}

VoiceMixer::~VoiceMixer() = default;

void VoiceMixer::start(VoiceId id, const std::shared_ptr<const AudioClip>& clip, float gain, float pitch,
                       bool loop, size_t bus) {
    auto renderer = std::make_unique<VoiceRenderer>(clip, rate_, loop);
    renderer->setPitch(pitch);
    add(id, std::move(renderer), gain, bus);
}

void VoiceMixer::add(VoiceId id, std::unique_ptr<VoiceRenderer> renderer, float gain, size_t bus) {
    if (!renderer || !renderer->ok()) return; // a streamed file that went away: nothing plays
    voices_[id] = Voice{std::move(renderer), std::isnan(gain) ? 0.0f : std::clamp(gain, 0.0f, 1.0f), bus};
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

void VoiceMixer::mix(float* out, size_t frames, const std::vector<float*>* buses) {
    scratch_.resize(2 * frames);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        std::fill(scratch_.begin(), scratch_.end(), 0.0f);
        v.renderer->mixInto(scratch_.data(), frames, v.gain);
        for (size_t i = 0; i < 2 * frames; ++i)
            out[i] += scratch_[i];
        if (buses && v.bus < buses->size() && (*buses)[v.bus]) {
            float* bus = (*buses)[v.bus];
            for (size_t i = 0; i < 2 * frames; ++i)
                bus[i] += scratch_[i];
        }
        if (v.renderer->ended())
            it = voices_.erase(it);
        else
            ++it;
    }
}

} // namespace engine
