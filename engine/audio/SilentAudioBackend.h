#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing and writes down every request, so headless runs and tests can
// tell what would have been heard.
class SilentAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    void start(VoiceId id, const std::shared_ptr<AudioClip>& clip, float gain,
               const PlayRecord& record) override;
    void stop(VoiceId) override {}
    void setGain(VoiceId, float) override {}
    const std::vector<PlayRecord>& played() const override { return played_; }
    void clearPlayed() override { played_.clear(); }

private:
    std::vector<PlayRecord> played_;
};

} // namespace engine
