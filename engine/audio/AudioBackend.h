#pragma once

#include "engine/audio/PlayRecord.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace engine {

class AudioClip;

using VoiceId = std::uint64_t;

// Where the Audio facility sends its voices: a sound device or nowhere. The
// facility keeps the timing itself, so a backend only starts, stops and sets
// the level of voices.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* name() const = 0;
    // Starts `clip` as voice `id`. `gain` (0..1) already includes the listener
    // volume and mute; `record` describes the request (looping, one-shot, ...).
    virtual void start(VoiceId id, const std::shared_ptr<AudioClip>& clip, float gain,
                       const PlayRecord& record) = 0;
    // Stops a voice; unknown or finished voices are ignored.
    virtual void stop(VoiceId id) = 0;
    virtual void setGain(VoiceId id, float gain) = 0;
    // Playback speed of a voice, 1 its own (2 an octave up and twice as fast).
    virtual void setPitch(VoiceId id, float pitch) = 0;
    // Voices the backend is mixing; 0 for one that plays nothing.
    virtual size_t voicesSounding() const = 0;
    // The most recent plays requested, oldest first, when the backend keeps them (empty otherwise).
    virtual const std::deque<PlayRecord>& played() const = 0;
    virtual void clearPlayed() = 0;
};

} // namespace engine
