#include "engine/audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace engine {

namespace {

// ov_clear() runs only after a successful open, on every way out of decode().
struct OggFile {
    OggVorbis_File vf{};
    bool open = false;
    ~OggFile() {
        if (open) ov_clear(&vf);
    }
};

} // namespace

bool OggDecoder::decode(const std::filesystem::path& file, Result& out, std::string& error) {
    const std::string name = file.string();
    OggFile ogg;
    if (ov_fopen(name.c_str(), &ogg.vf) != 0) {
        error = name + ": not a readable Ogg Vorbis file";
        return false;
    }
    ogg.open = true;
    vorbis_info* info = ov_info(&ogg.vf, -1);
    if (!info || info->channels <= 0 || info->rate <= 0) {
        error = name + ": Ogg Vorbis file has no channels or no sample rate";
        return false;
    }
    out.channels = info->channels;
    out.sampleRate = static_cast<int>(info->rate);
    out.samples.clear();
    // The length the last page claims only sizes the first allocation, and no further
    // than the file's bytes could plausibly decode to: a damaged page cannot ask for gigabytes.
    std::error_code ec;
    const auto fileBytes = static_cast<std::uint64_t>(std::filesystem::file_size(file, ec));
    if (ogg_int64_t total = ov_pcm_total(&ogg.vf, -1); total > 0 && !ec) {
        std::uint64_t claimed = static_cast<std::uint64_t>(total) * static_cast<std::uint64_t>(out.channels);
        out.samples.reserve(static_cast<size_t>(std::min(claimed, fileBytes * 64)));
    }

    char buffer[16384];
    int section = 0;
    for (;;) {
        long got = ov_read(&ogg.vf, buffer, sizeof buffer, 0 /* little endian */, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            error = name + ": damaged Ogg Vorbis data at sample " +
                    std::to_string(out.samples.size() / static_cast<size_t>(out.channels));
            return false;
        }
        vorbis_info* now = ov_info(&ogg.vf, section);
        if (!now || now->channels != out.channels || now->rate != out.sampleRate) {
            error = name + ": Ogg Vorbis streams of different layouts in one file";
            return false;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
        for (long i = 0; i + 1 < got; i += 2)
            out.samples.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    // A truncated file can end inside a frame; the partial frame is dropped.
    out.samples.resize(out.samples.size() - out.samples.size() % static_cast<size_t>(out.channels));
    return true;
}

} // namespace engine
