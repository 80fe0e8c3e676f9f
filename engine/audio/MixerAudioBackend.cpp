#include "engine/audio/MixerAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggStream.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
constexpr int MixerChannels = 32;
// Frames a stream decodes at a time on the sound thread.
constexpr size_t StreamFrames = 2048;

int mixerVolume(float gain) {
    return static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
} // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("audio subsystem unavailable: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("no sound device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) {
        error = std::string("sound device reports no format: ") + Mix_GetError();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(MixerChannels);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(rate, format, channels));
}

MixerAudioBackend::MixerAudioBackend(int rate, std::uint16_t format, int channels)
    : rate_(rate), format_(format), channels_(channels), channelVoice_(MixerChannels, 0) {
    Mix_HookMusic(&MixerAudioBackend::mixStreams, this);
}

MixerAudioBackend::Stream::~Stream() {
    if (convert) SDL_FreeAudioStream(convert);
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HookMusic(nullptr, nullptr);
    {
        std::lock_guard lock(streamsLock_);
        streams_.clear();
    }
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks_)
        freeChunk(c);
    for (auto& c : retired_)
        freeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::freeChunk(Converted& c) {
    if (c.chunk) Mix_FreeChunk(c.chunk);
    c.chunk = nullptr;
}

bool MixerAudioBackend::inUse(const Mix_Chunk* chunk) const {
    for (int ch = 0; ch < MixerChannels; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
    return false;
}

void MixerAudioBackend::releaseRetired() {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.expired()) {
            retired_.push_back(std::move(it->second));
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(retired_, [this](Converted& c) {
        if (inUse(c.chunk)) return false;
        freeChunk(c);
        return true;
    });
}

Mix_Chunk* MixerAudioBackend::chunkFor(const std::shared_ptr<AudioClip>& clip) {
    releaseRetired();
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;

    SDL_AudioCVT cvt;
    const size_t inBytes = clip->samples().size() * sizeof(int16_t);
    int needed = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()),
                                   clip->sampleRate(), format_, static_cast<Uint8>(channels_), rate_);
    if (needed < 0 || inBytes == 0) return nullptr;
    Converted c;
    c.clip = clip;
    c.bytes.resize(inBytes * static_cast<size_t>(needed ? cvt.len_mult : 1));
    std::memcpy(c.bytes.data(), clip->samples().data(), inBytes);
    size_t outBytes = inBytes;
    if (needed) {
        cvt.buf = c.bytes.data();
        cvt.len = static_cast<int>(inBytes);
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        outBytes = static_cast<size_t>(cvt.len_cvt);
    }
    c.bytes.resize(outBytes);
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) return nullptr;
    Mix_Chunk* chunk = c.chunk;
    chunks_.emplace(clip.get(), std::move(c));
    return chunk;
}

void MixerAudioBackend::startStream(VoiceId id, const std::shared_ptr<AudioClip>& clip, float gain,
                                    bool loop) {
    std::string error;
    auto stream = std::make_unique<Stream>();
    stream->reader = OggStream::open(clip->streamFile(), error);
    if (!stream->reader) return; // the file went away since it was loaded: nothing plays
    stream->convert = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip->channels()),
                                         clip->sampleRate(), format_, static_cast<Uint8>(channels_), rate_);
    if (!stream->convert) return;
    stream->id = id;
    stream->loop = loop;
    stream->volume = mixerVolume(gain);
    stream->decoded.resize(StreamFrames * static_cast<size_t>(clip->channels()));
    // Room for one device buffer, whatever size the device asks for (see mixStreams).
    stream->mixed.resize(1u << 16);
    std::lock_guard lock(streamsLock_);
    streams_.push_back(std::move(stream));
}

void MixerAudioBackend::mixStreams(void* self, std::uint8_t* out, int bytes) {
    static_cast<MixerAudioBackend*>(self)->mixStreams(out, bytes);
}

void MixerAudioBackend::mixStreams(std::uint8_t* out, int bytes) {
    std::lock_guard lock(streamsLock_);
    for (auto& s : streams_) {
        int want = std::min(bytes, static_cast<int>(s->mixed.size()));
        // Decode until the conversion holds a whole buffer, or the file ends.
        while (!s->ended && SDL_AudioStreamAvailable(s->convert) < want) {
            long frames = s->reader->read(s->decoded.data(), StreamFrames);
            if (frames == 0 && s->loop && s->reader->rewind()) continue;
            if (frames <= 0) {
                s->ended = true;
                SDL_AudioStreamFlush(s->convert);
                break;
            }
            SDL_AudioStreamPut(
                s->convert, s->decoded.data(),
                static_cast<int>(static_cast<size_t>(frames) * static_cast<size_t>(s->reader->channels()) *
                                 sizeof(std::int16_t)));
        }
        int got = SDL_AudioStreamGet(s->convert, s->mixed.data(), want);
        if (got > 0) SDL_MixAudioFormat(out, s->mixed.data(), format_, static_cast<Uint32>(got), s->volume);
    }
}

void MixerAudioBackend::start(VoiceId id, const std::shared_ptr<AudioClip>& clip, float gain,
                              const PlayRecord& record) {
    if (!clip) return;
    if (clip->streamed()) {
        startStream(id, clip, gain, record.loop);
        return;
    }
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    // Pick the channel first so its level is right before the first sample mixes.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= MixerChannels) return; // every channel busy: the sound is dropped
    Mix_Volume(channel, mixerVolume(gain));
    if (Mix_PlayChannel(channel, chunk, record.loop ? -1 : 0) < 0) return;
    if (VoiceId previous = channelVoice_[static_cast<size_t>(channel)]) voiceChannel_.erase(previous);
    channelVoice_[static_cast<size_t>(channel)] = id;
    voiceChannel_[id] = channel;
}

void MixerAudioBackend::stop(VoiceId id) {
    {
        std::unique_ptr<Stream> gone; // closed outside the lock
        std::lock_guard lock(streamsLock_);
        for (auto& s : streams_)
            if (s->id == id) {
                gone = std::move(s);
                std::erase(streams_, nullptr);
                return;
            }
    }
    auto it = voiceChannel_.find(id);
    if (it == voiceChannel_.end()) return;
    if (channelVoice_[static_cast<size_t>(it->second)] == id) {
        Mix_HaltChannel(it->second);
        channelVoice_[static_cast<size_t>(it->second)] = 0;
    }
    voiceChannel_.erase(it);
}

void MixerAudioBackend::setGain(VoiceId id, float gain) {
    {
        std::lock_guard lock(streamsLock_);
        for (auto& s : streams_)
            if (s->id == id) s->volume = mixerVolume(gain);
    }
    auto it = voiceChannel_.find(id);
    if (it != voiceChannel_.end() && channelVoice_[static_cast<size_t>(it->second)] == id)
        Mix_Volume(it->second, mixerVolume(gain));
}

} // namespace engine
