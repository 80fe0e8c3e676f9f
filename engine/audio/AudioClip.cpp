#include "engine/audio/AudioClip.h"

#include <SDL2/SDL.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <system_error>

namespace engine {

namespace {

// Frees the buffer SDL_LoadWAV hands out, on every path.
struct WavBuffer {
    Uint8* data = nullptr;
    Uint32 length = 0;
    ~WavBuffer() {
        if (data) SDL_FreeWAV(data);
    }
};

// Decodes a whole Ogg Vorbis file to signed 16-bit samples.
std::shared_ptr<AudioClip> loadOgg(const std::string& name, std::string& error) {
    OggVorbis_File vf;
    if (ov_fopen(name.c_str(), &vf) != 0) {
        error = name + ": not a readable Ogg Vorbis file";
        return nullptr;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    const int channels = info ? info->channels : 0;
    const int rate = info ? static_cast<int>(info->rate) : 0;
    std::vector<int16_t> samples;
    char buffer[8192];
    int section = 0;
    bool broken = false;
    for (;;) {
        long got = ov_read(&vf, buffer, sizeof buffer, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            // A damaged page: the audio before it is kept, and the fault reported.
            broken = true;
            break;
        }
        const size_t at = samples.size();
        samples.resize(at + static_cast<size_t>(got) / sizeof(int16_t));
        std::memcpy(samples.data() + at, buffer,
                    static_cast<size_t>(got) / sizeof(int16_t) * sizeof(int16_t));
    }
    ov_clear(&vf);
    if (channels <= 0 || rate <= 0) {
        error = name + ": Ogg Vorbis file has no channels or no sample rate";
        return nullptr;
    }
    if (broken && samples.empty()) {
        error = name + ": Ogg Vorbis stream is damaged";
        return nullptr;
    }
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    auto clip = AudioClip::fromSamples(std::move(samples), channels, rate);
    if (clip) clip->setPath(name);
    return clip;
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::loadFile(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = name + ": no such audio file";
        return nullptr;
    }
    if (file.extension() == ".ogg") return loadOgg(name, error);
    SDL_AudioSpec format{};
    WavBuffer wav;
    if (!SDL_LoadWAV(name.c_str(), &format, &wav.data, &wav.length)) {
        error = name + ": not a readable WAV file (" + SDL_GetError() + ")";
        SDL_ClearError();
        return nullptr;
    }
    if (format.channels == 0 || format.freq <= 0) {
        error = name + ": WAV file has no channels or no sample rate";
        return nullptr;
    }

    // Bring every sample format to signed 16-bit, keeping rate and channels.
    SDL_AudioCVT cvt;
    int needed = SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS,
                                   format.channels, format.freq);
    if (needed < 0) {
        error = name + ": unsupported WAV sample format (" + SDL_GetError() + ")";
        SDL_ClearError();
        return nullptr;
    }
    std::vector<Uint8> bytes(static_cast<size_t>(wav.length) *
                             static_cast<size_t>(needed ? cvt.len_mult : 1));
    if (wav.length) std::memcpy(bytes.data(), wav.data, wav.length);
    size_t converted = wav.length;
    if (needed) {
        cvt.buf = bytes.data();
        cvt.len = static_cast<int>(wav.length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            error = name + ": could not convert WAV samples (" + SDL_GetError() + ")";
            SDL_ClearError();
            return nullptr;
        }
        converted = static_cast<size_t>(cvt.len_cvt);
    }

    // A truncated file can end inside a frame; the partial frame is dropped.
    const size_t frameBytes = sizeof(int16_t) * format.channels;
    const size_t frames = converted / frameBytes;
    std::vector<int16_t> samples(frames * format.channels);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));

    auto clip = std::shared_ptr<AudioClip>(new AudioClip(std::move(samples), format.channels, format.freq));
    clip->setPath(name);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::vector<int16_t> samples, int channels,
                                                  int sampleRate) {
    if (channels <= 0 || sampleRate <= 0 || samples.size() % static_cast<size_t>(channels) != 0)
        return nullptr;
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(samples), channels, sampleRate));
}

} // namespace engine
