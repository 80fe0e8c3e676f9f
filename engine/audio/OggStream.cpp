/*
 * Wraps vorbisfile so that a caller can pull 16-bit frames in pieces. open() checks the file and
 * fixes the channel count and rate that read() then holds each piece to; rewind() moves the same
 * decoder back to the start.
 */
#include "engine/audio/OggStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>

namespace engine {

// Has no destructor of its own: ov_clear must be called by whoever holds it, open() on failure and
// ~OggStream afterwards.
struct OggStream::File {
    OggVorbis_File vf{};
    int section = 0;
};

std::unique_ptr<OggStream> OggStream::open(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.string();
    auto f = std::make_unique<File>();
    if (ov_fopen(name.c_str(), &f->vf) != 0) {
        error = name + ": not a readable Ogg Vorbis file";
        return nullptr;
    }
    vorbis_info* info = ov_info(&f->vf, -1);
    if (!info || info->channels <= 0 || info->rate <= 0) {
        ov_clear(&f->vf);
        error = name + ": Ogg Vorbis file has no channels or no sample rate";
        return nullptr;
    }
    int channels = info->channels;
    int rate = static_cast<int>(info->rate);
    ogg_int64_t total = ov_pcm_total(&f->vf, -1);
    std::unique_ptr<OggStream> stream(new OggStream(std::move(f)));
    stream->channels_ = channels;
    stream->sampleRate_ = rate;
    // ov_pcm_total gives a negative code when the file cannot seek, which becomes 0 here.
    stream->frames_ = total > 0 ? static_cast<std::uint64_t>(total) : 0;
    return stream;
}

OggStream::OggStream(std::unique_ptr<File> file) : file_(std::move(file)) {}

OggStream::~OggStream() {
    ov_clear(&file_->vf);
}

long OggStream::read(std::int16_t* out, size_t frames) {
    const size_t frameBytes = sizeof(std::int16_t) * static_cast<size_t>(channels_);
    size_t done = 0;
    // Vorbis hands out whole frames; a short read is only the end of a packet.
    while (done < frames) {
        char* into = reinterpret_cast<char*>(out + done * static_cast<size_t>(channels_));
        // At most 32768 bytes a call, so the size fits ov_read's int; 2048 stereo frames ask for
        // 8192.
        long want = static_cast<long>(std::min<size_t>((frames - done) * frameBytes, 1u << 15));
        long got =
            ov_read(&file_->vf, into, static_cast<int>(want), 0 /* little endian */, 2, 1, &file_->section);
        if (got == 0) break;
        // Frames already decoded by this call are not reported when a later piece fails.
        if (got < 0) return -1;
        vorbis_info* now = ov_info(&file_->vf, file_->section);
        if (!now || now->channels != channels_ || now->rate != sampleRate_) return -1;
        done += static_cast<size_t>(got) / frameBytes;
    }
    return static_cast<long>(done);
}

bool OggStream::rewind() {
    return ov_pcm_seek(&file_->vf, 0) == 0;
}

} // namespace engine
