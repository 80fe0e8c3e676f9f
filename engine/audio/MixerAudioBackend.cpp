/*
 * Connects a VoiceMixer to the SDL2_mixer device through its music hook. open() brings up the
 * device and makes the backend; from then on the sound thread enters at mixHook, mixes floats into
 * mixed_ and converts them to the device's samples, while the other calls change the voices from
 * outside. Both sides share mixer_, so they reach its voices only while holding lock_.
 */
#include "engine/audio/MixerAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/VoiceRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("audio subsystem unavailable: ") + SDL_GetError();
        return nullptr;
    }
    // 16-bit samples are asked for and kept (the mixer lets only the rate and the
    // channel count change), which is what the hook writes.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        // The error text is copied before the clean-up, whose own SDL calls could replace it; each
        // failure undoes just the steps that had succeeded.
        error = std::string("no sound device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels) || format != AUDIO_S16SYS || channels < 1) {
        error = format != AUDIO_S16SYS && rate
                    ? "sound device is not 16-bit"
                    : std::string("sound device reports no format: ") + Mix_GetError();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(rate, channels));
}

MixerAudioBackend::MixerAudioBackend(int rate, int channels) : channels_(channels), mixer_(rate) {
    // Hooked in the body, once the members exist, because the sound thread may call mixHook before
    // this constructor returns.
    Mix_HookMusic(&MixerAudioBackend::mixHook, this);
}

MixerAudioBackend::~MixerAudioBackend() {
    // The hook goes first, then the device, so the sound thread can no longer reach the members
    // when they are destroyed after this body.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::mixHook(void* self, std::uint8_t* out, int bytes) {
    auto* backend = static_cast<MixerAudioBackend*>(self);
    const size_t frames =
        static_cast<size_t>(bytes) / (sizeof(std::int16_t) * static_cast<size_t>(backend->channels_));
    backend->mixInto(reinterpret_cast<std::int16_t*>(out), frames);
}

void MixerAudioBackend::mixInto(std::int16_t* out, size_t frames) {
    std::lock_guard guard(lock_);
    // Zeroed for each buffer because the mixer adds to what it finds.
    mixed_.assign(2 * frames, 0.0f);
    mixer_.mix(mixed_.data(), frames);
    const auto channels = static_cast<size_t>(channels_);
    for (size_t f = 0; f < frames; ++f) {
        const float left = mixed_[2 * f], right = mixed_[2 * f + 1];
        for (size_t c = 0; c < channels; ++c) {
            // A mono device gets the average of both sides; channels past the second get nothing
            // added.
            const float v = channels == 1 ? 0.5f * (left + right) : c == 0 ? left : c == 1 ? right : 0.0f;
            const float sum = out[f * channels + c] + v * 32767.0f;
            // Clamped before the conversion, since a sum past the 16-bit range would wrap to the
            // opposite sign. A peak of 0.89 over a silent buffer gives 29162.6, stored as 29163.
            out[f * channels + c] =
                static_cast<std::int16_t>(std::lround(std::clamp(sum, -32768.0f, 32767.0f)));
        }
    }
}

void MixerAudioBackend::start(VoiceId id, const std::shared_ptr<AudioClip>& clip, float gain,
                              const PlayRecord& record) {
    if (!clip) return;
    // A streamed clip opens its file here, outside the sound thread's lock.
    auto renderer = std::make_unique<VoiceRenderer>(clip, mixer_.rate(), record.loop);
    // The renderer is still private to this call, so its pitch needs no lock.
    renderer->setPitch(record.pitch);
    std::lock_guard guard(lock_);
    mixer_.add(id, std::move(renderer), gain, VoiceMixer::roleOf(record));
}

void MixerAudioBackend::stop(VoiceId id) {
    std::lock_guard guard(lock_);
    mixer_.stop(id);
}

void MixerAudioBackend::setGain(VoiceId id, float gain) {
    std::lock_guard guard(lock_);
    mixer_.setGain(id, gain);
}

void MixerAudioBackend::setPitch(VoiceId id, float pitch) {
    std::lock_guard guard(lock_);
    mixer_.setPitch(id, pitch);
}

size_t MixerAudioBackend::voicesSounding() const {
    std::lock_guard guard(lock_);
    return mixer_.voiceCount();
}

} // namespace engine
