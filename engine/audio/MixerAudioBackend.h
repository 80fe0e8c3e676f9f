#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoiceMixer.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Plays voices on the sound device opened through SDL2_mixer. Every voice is mixed in
// software by a VoiceMixer on the sound device's thread (through the mixer's music
// hook), so each has its own gain and pitch, and streamed clips (music) are decoded
// as they play. The sum is written to the device with saturation.
class MixerAudioBackend : public AudioBackend {
public:
    // Opens the default sound device; null with `error` set when there is none.
    static std::unique_ptr<MixerAudioBackend> open(std::string& error);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    const char* name() const override { return "sdl-mixer"; }
    void start(VoiceId id, const std::shared_ptr<AudioClip>& clip, float gain,
               const PlayRecord& record) override;
    void stop(VoiceId id) override;
    void setGain(VoiceId id, float gain) override;
    void setPitch(VoiceId id, float pitch) override;
    size_t voicesSounding() const override;
    const std::deque<PlayRecord>& played() const override { return none_; }
    void clearPlayed() override {}

private:
    MixerAudioBackend(int rate, int channels);
    // Called by the mixer on the sound thread for each buffer it fills.
    static void mixHook(void* self, std::uint8_t* out, int bytes);
    void mixInto(std::int16_t* out, size_t frames);

    int channels_;
    std::deque<PlayRecord> none_;
    mutable std::mutex lock_; // the sound thread mixes while the game starts and stops voices
    VoiceMixer mixer_;
    std::vector<float> mixed_;
};

} // namespace engine
