/*
 * Turns sound files into clips of interleaved signed 16-bit samples. The extension picks the path:
 * a large .ogg is only opened for its layout and length, a smaller one is decoded at once, and
 * anything else is read as WAV. A WAV is loaded into memory, has its chunk lengths checked, is
 * decoded by SDL, converted to 16-bit and cut to whole frames. A step that fails returns null, so
 * no half-built clip gets out.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/OggDecoder.h"
#include "engine/audio/OggStream.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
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

// Bytes are put together by shifts, so the host's byte order does not matter: 0x24 0x08 0x00 0x00
// gives 0x0824. The caller must make sure that four bytes exist at the position.
uint32_t littleU32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Walks the chunks of a RIFF WAVE file and checks each length against the bytes that
// follow it, so the decoder is never asked to allocate what a header merely claims.
// The RIFF size itself is not trusted either way: the chunks are walked to the end of
// the file.
bool checkWavChunks(const std::vector<uint8_t>& b, const std::string& name, std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = name + ": not a WAV file (no \"RIFF\" and \"WAVE\" header)";
        return false;
    }
    bool format = false, data = false;
    // A chunk needs eight bytes of id and length; a shorter rest at the end of the file is
    // ignored.
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string id(reinterpret_cast<const char*>(b.data() + at), 4);
        // The id ends up in error messages, so bytes that do not print become question marks.
        for (char& c : id)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '?';
        uint32_t length = littleU32(b, at + 4);
        size_t room = b.size() - at - 8;
        if (length > room) {
            error = name + ": chunk \"" + id + "\" at byte " + std::to_string(at) + " has length " +
                    std::to_string(length) + ", but only " + std::to_string(room) + " bytes follow it";
            return false;
        }
        format = format || id == "fmt ";
        data = data || id == "data";
        // A chunk at 12 of length 16 puts the next at 12 + 8 + 16 = 36; with length 5 it would be
        // 12 + 8 + 5 + 1 = 26. If the last chunk lacks its pad byte, the position passes the end
        // and the loop stops.
        at += 8 + length + (length & 1); // chunks are padded to an even length
    }
    if (!format || !data) {
        error = name + ": WAV file has no " + std::string(format ? "\"data\"" : "\"fmt \"") + " chunk";
        return false;
    }
    return true;
}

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
    // file_size() gives the largest value on failure, which passes the comparison, so the error
    // code is tested after it. Such a file goes on to the full decode below.
    if (extension == ".ogg" && std::filesystem::file_size(file, ec) >= StreamedFileBytes && !ec) {
        // The headers and the index give the layout and the length; the samples are
        // decoded while the clip plays.
        std::unique_ptr<OggStream> stream = OggStream::open(file, error);
        if (!stream) return nullptr;
        // Without a frame count the clip would have length zero, and a voice playing it would be
        // over at once.
        if (stream->frameCount() == 0) {
            error = name + ": Ogg Vorbis file has no samples or no index of its length";
            return nullptr;
        }
        auto clip = std::shared_ptr<AudioClip>(new AudioClip({}, stream->channels(), stream->sampleRate()));
        clip->streamed_ = true;
        clip->streamedFrames_ = static_cast<size_t>(stream->frameCount());
        // The file is read later, so an absolute path keeps it reachable if the working directory
        // changes.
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
    std::vector<uint8_t> fileBytes;
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = name + ": cannot read the audio file";
            return nullptr;
        }
        fileBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (fileBytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = name + ": the WAV file is too large (" + std::to_string(fileBytes.size()) + " bytes)";
        return nullptr;
    }
    if (!checkWavChunks(fileBytes, name, error)) return nullptr;
    SDL_AudioSpec format{};
    WavBuffer wav;
    // The memory stream reads fileBytes in place, and the 1 has SDL close the stream on success
    // and failure alike.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(fileBytes.data(), static_cast<int>(fileBytes.size())), 1, &format,
                        &wav.data, &wav.length)) {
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
    // SDL converts in place, so the buffer needs room for the largest stage: 1000 bytes of 8-bit
    // samples end as 2000 bytes. When needed is 0 the samples are 16-bit already and are used as
    // they are.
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
    // Stereo frames take 4 bytes, so 1002 bytes give 250 frames and the last 2 bytes are left out.
    const size_t frames = converted / frameBytes;
    std::vector<int16_t> samples(frames * format.channels);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));

    auto clip = std::shared_ptr<AudioClip>(new AudioClip(std::move(samples), format.channels, format.freq));
    clip->setPath(name);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::vector<int16_t> samples, int channels,
                                                  int sampleRate) {
    // The channel test must come before the modulo, which would otherwise divide by zero. An empty
    // vector passes and makes a clip of length 0.
    if (channels <= 0 || sampleRate <= 0 || samples.size() % static_cast<size_t>(channels) != 0)
        return nullptr;
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(samples), channels, sampleRate));
}

} // namespace engine
