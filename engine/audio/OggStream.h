#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// Reads an Ogg Vorbis file a piece at a time, for sounds too long to keep decoded
// (music): only the decoder's state and one page of the file are in memory.
class OggStream {
public:
    // Opens the file and reads its headers. Null with "path: reason" in `error` when the
    // file is not a readable Ogg Vorbis stream.
    static std::unique_ptr<OggStream> open(const std::filesystem::path& file, std::string& error);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Frames in the whole file, from its index (no decoding); 0 when unknown.
    std::uint64_t frameCount() const { return frames_; }

    // Decodes up to `frames` interleaved frames into `out` (channels() samples each).
    // Returns the frames written: 0 at the end, -1 for damaged data or a stream whose
    // layout changes part way.
    long read(std::int16_t* out, size_t frames);
    // Back to the first frame, for a loop. False when the file cannot seek.
    bool rewind();

private:
    struct File;
    explicit OggStream(std::unique_ptr<File> file);
    std::unique_ptr<File> file_;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::uint64_t frames_ = 0;
};

} // namespace engine
