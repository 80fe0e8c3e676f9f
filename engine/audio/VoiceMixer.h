#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/PlayRecord.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioClip;
class VoiceRenderer;

// The voices one sound output plays, mixed in software: each clip through its own
// VoiceRenderer at its gain and pitch, summed into stereo float frames. Voices that
// have ended are dropped as the mix reaches their end. While a speech voice sounds,
// and for DuckHold seconds after, the music is lowered to SpeechDuck of its level
// (eased in over DuckAttack seconds and back over DuckRelease), so words are heard
// over it. The sum passes a peak limiter that never lets it beyond Ceiling (it turns
// the whole mix down at once where voices pile up and lets go over LimiterRelease),
// so the output never clips. A check can have each role's voices mixed apart as
// well as summed, and read how far the limiter had to turn the mix down.
class VoiceMixer {
public:
    enum class Role : size_t { Sound, Music, Speech };
    static constexpr size_t RoleCount = 3;
    static constexpr float SpeechDuck = 0.35f; // about -9 dB
    static constexpr float DuckAttack = 0.08f;
    static constexpr float DuckRelease = 0.5f;
    static constexpr float DuckHold = 0.3f;
    static constexpr float Ceiling = 0.89f; // -1 dB of full scale
    static constexpr float LimiterRelease = 0.2f;
    static Role roleOf(const PlayRecord& record);

    explicit VoiceMixer(int outputRate);
    ~VoiceMixer();
    VoiceMixer(const VoiceMixer&) = delete;
    VoiceMixer& operator=(const VoiceMixer&) = delete;

    int rate() const { return rate_; }
    void start(VoiceId id, const std::shared_ptr<const AudioClip>& clip, float gain, float pitch, bool loop,
               Role role = Role::Sound);
    // Adds a voice already made (so a streamed file is opened before a lock is taken);
    // a renderer that is not ok() is dropped.
    void add(VoiceId id, std::unique_ptr<VoiceRenderer> renderer, float gain, Role role = Role::Sound);
    void stop(VoiceId id);
    void setGain(VoiceId id, float gain);
    void setPitch(VoiceId id, float pitch);
    bool playing(VoiceId id) const { return voices_.count(id) > 0; }
    size_t voiceCount() const { return voices_.size(); }

    // The music's level now, under speech or not (1 when no speech has sounded).
    float musicLevel() const { return duck_; }
    // The lowest gain the limiter applied since the last reset (1: it never acted).
    float limiterLowest() const { return limiterLowest_; }
    void resetLimiterLowest() { limiterLowest_ = 1; }

    // Adds `frames` stereo frames of every voice into `out` (2 * frames floats). With
    // `roles`, each voice is also added, as heard, into roles[its role] (null ones skipped).
    void mix(float* out, size_t frames, const std::vector<float*>* roles = nullptr);

private:
    struct Voice {
        std::unique_ptr<VoiceRenderer> renderer;
        float gain = 1;
        Role role = Role::Sound;
    };
    void mixBlock(float* out, size_t frames, const std::vector<float*>* roles, size_t offset);

    int rate_;
    float duck_ = 1;
    float sinceSpeech_ = 1e9f; // seconds since speech last sounded
    float limiter_ = 1;
    float limiterLowest_ = 1;
    std::vector<float> block_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<float> scratch_;
};

} // namespace engine
