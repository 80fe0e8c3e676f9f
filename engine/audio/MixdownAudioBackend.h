#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoiceMixer.h"

#include <deque>
#include <functional>
#include <vector>

namespace engine {

// Mixes what the sound device would play into memory, with the device's own mixer
// (VoiceMixer), in step with a clock (the Audio facility's): every call first renders
// the time passed since the one before, so the mix follows the game's frames exactly.
// It keeps the summed mix and, apart, the voices of each role (sound, music, speech)
// as heard, so a check can measure the peak of what is heard and the level of one
// kind of sound against another. Plays are written down as the silent backend does.
class MixdownAudioBackend : public AudioBackend {
public:
    using Clock = std::function<double()>;
    using Role = VoiceMixer::Role;
    static constexpr int Rate = 44100;

    explicit MixdownAudioBackend(Clock clock);

    const char* name() const override { return "mixdown"; }
    void start(VoiceId id, const std::shared_ptr<AudioClip>& clip, float gain,
               const PlayRecord& record) override;
    void stop(VoiceId id) override;
    void setGain(VoiceId id, float gain) override;
    void setPitch(VoiceId id, float pitch) override;
    size_t voicesSounding() const override { return mixer_.voiceCount(); }
    const std::deque<PlayRecord>& played() const override { return played_; }
    void clearPlayed() override { played_.clear(); }

    // Renders up to the clock's present.
    void catchUp();
    // Interleaved stereo frames at Rate since the backend was made, as the device gets them.
    const std::vector<float>& mix() const { return mix_; }
    const std::vector<float>& role(Role r) const { return roles_[static_cast<size_t>(r)]; }
    // The music's level under speech now (see VoiceMixer).
    float musicLevel() const { return mixer_.musicLevel(); }
    // The lowest gain the output limiter applied since the last reset (1: never acted).
    float limiterLowest() const { return mixer_.limiterLowest(); }
    void resetLimiterLowest() { mixer_.resetLimiterLowest(); }
    size_t frames() const { return mix_.size() / 2; }

private:
    Clock clock_;
    double origin_;
    VoiceMixer mixer_;
    std::vector<float> mix_;
    std::vector<float> roles_[VoiceMixer::RoleCount];
    std::deque<PlayRecord> played_;
};

} // namespace engine
