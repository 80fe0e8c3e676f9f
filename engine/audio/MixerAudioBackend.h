#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
struct _SDL_AudioStream;

namespace engine {

// Plays voices on the sound device through SDL2_mixer. Each decoded clip is converted
// to the device format once and kept while the clip lives or a channel still plays it.
// Streamed clips (music) are decoded on the sound device's thread as they play, each
// voice from its own reader, and mixed in through the mixer's music hook.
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
    const std::deque<PlayRecord>& played() const override { return none_; }
    void clearPlayed() override {}

private:
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        std::vector<std::uint8_t> bytes; // owned here: the chunk only points at them
        Mix_Chunk* chunk = nullptr;
    };

    // A streamed clip playing: its reader, the conversion to the device's format and
    // the level (0..128) it mixes at.
    struct Stream {
        VoiceId id = 0;
        std::unique_ptr<class OggStream> reader;
        _SDL_AudioStream* convert = nullptr;
        bool loop = false;
        bool ended = false;
        int volume = 0;
        std::vector<std::int16_t> decoded;
        std::vector<std::uint8_t> mixed;
        ~Stream();
    };

    MixerAudioBackend(int rate, std::uint16_t format, int channels);
    void startStream(VoiceId id, const std::shared_ptr<AudioClip>& clip, float gain, bool loop);
    // Called by the mixer on the sound thread for each buffer it fills.
    static void mixStreams(void* self, std::uint8_t* out, int bytes);
    void mixStreams(std::uint8_t* out, int bytes);
    Mix_Chunk* chunkFor(const std::shared_ptr<AudioClip>& clip);
    bool inUse(const Mix_Chunk* chunk) const;
    void releaseRetired();
    static void freeChunk(Converted& c);

    int rate_;
    std::uint16_t format_;
    int channels_;
    std::map<const AudioClip*, Converted> chunks_;
    // Chunks whose clip is gone, kept until no channel plays them.
    std::vector<Converted> retired_;
    std::vector<VoiceId> channelVoice_; // the voice each mixer channel was last given
    std::unordered_map<VoiceId, int> voiceChannel_;
    std::deque<PlayRecord> none_;
    std::mutex streamsLock_; // the sound thread mixes streams_ while the game changes it
    std::vector<std::unique_ptr<Stream>> streams_;
};

} // namespace engine
