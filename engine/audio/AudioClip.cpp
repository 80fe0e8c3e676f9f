#include "engine/audio/AudioClip.h"

#include "engine/audio/OggDecoder.h"
#include "engine/audio/OggStream.h"

#include <SDL2/SDL.h>

#include <cctype>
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

} // namespace

std::shared_ptr<AudioClip> AudioClip::loadFile(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = name + ": no such audio file";
        return nullptr;
    }
    std::string extension = file.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".ogg" && std::filesystem::file_size(file, ec) >= StreamedFileBytes && !ec) {
        // The headers and the index give the layout and the length; the samples are
        // decoded while the clip plays.
        std::unique_ptr<OggStream> stream = OggStream::open(file, error);
        if (!stream) return nullptr;
        if (stream->frameCount() == 0) {
            error = name + ": Ogg Vorbis file has no samples or no index of its length";
            return nullptr;
        }
        auto clip = std::shared_ptr<AudioClip>(new AudioClip({}, stream->channels(), stream->sampleRate()));
        clip->streamed_ = true;
        clip->streamedFrames_ = static_cast<size_t>(stream->frameCount());
        clip->streamFile_ = std::filesystem::absolute(file, ec);
        if (ec) clip->streamFile_ = file;
        clip->setPath(name);
        return clip;
    }
    if (extension == ".ogg") {
        OggDecoder::Result ogg;
        if (!OggDecoder::decode(file, ogg, error)) return nullptr;
        auto clip =
            std::shared_ptr<AudioClip>(new AudioClip(std::move(ogg.samples), ogg.channels, ogg.sampleRate));
        clip->setPath(name);
        return clip;
    }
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
