#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioClip;
class VoiceRenderer;

// The voices one sound output plays, mixed in software: each clip through its own
// VoiceRenderer at its gain and pitch, summed into stereo float frames. Voices that
// have ended are dropped as the mix reaches their end. Each voice belongs to a bus
// (0 unless told); a check can have the buses mixed apart as well as summed.
class VoiceMixer {
public:
    explicit VoiceMixer(int outputRate);
    ~VoiceMixer();
    VoiceMixer(const VoiceMixer&) = delete;
    VoiceMixer& operator=(const VoiceMixer&) = delete;

    int rate() const { return rate_; }
    void start(VoiceId id, const std::shared_ptr<const AudioClip>& clip, float gain, float pitch, bool loop,
               size_t bus = 0);
    // Adds a voice already made (so a streamed file is opened before a lock is taken);
    // a renderer that is not ok() is dropped.
    void add(VoiceId id, std::unique_ptr<VoiceRenderer> renderer, float gain, size_t bus = 0);
    void stop(VoiceId id);
    void setGain(VoiceId id, float gain);
    void setPitch(VoiceId id, float pitch);
    bool playing(VoiceId id) const { return voices_.count(id) > 0; }
    size_t voiceCount() const { return voices_.size(); }

    // Adds `frames` stereo frames of every voice into `out` (2 * frames floats). With
    // `buses`, each voice is also added into buses[its bus] (ignored past the end).
    void mix(float* out, size_t frames, const std::vector<float*>* buses = nullptr);

private:
    struct Voice {
        std::unique_ptr<VoiceRenderer> renderer;
        float gain = 1;
        size_t bus = 0;
    };
    int rate_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<float> scratch_;
};

} // namespace engine
