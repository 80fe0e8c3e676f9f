#pragma once

#include "engine/audio/AudioBackend.h"

#include <deque>

namespace engine {

// Plays nothing and writes down the most recent requests (RecordLimit of them),
// so headless runs and tests can tell what would have been heard.
class SilentAudioBackend : public AudioBackend {
public:
    static constexpr size_t RecordLimit = 1000;

    const char* name() const override { return "silent"; }
    void start(VoiceId id, const std::shared_ptr<AudioClip>& clip, float gain,
               const PlayRecord& record) override;
    void stop(VoiceId) override {}
    void setGain(VoiceId, float) override {}
    void setPitch(VoiceId, float) override {}
    size_t voicesSounding() const override { return 0; }
    const std::deque<PlayRecord>& played() const override { return played_; }
    void clearPlayed() override { played_.clear(); }

private:
    std::deque<PlayRecord> played_;
};

} // namespace engine
