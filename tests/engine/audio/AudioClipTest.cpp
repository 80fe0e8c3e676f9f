/*
 * Checks the ways an audio clip comes into being: decoded from a WAV or Ogg file, built from raw
 * samples, or fetched through the asset cache. Tests that need unusual files build the bytes in
 * memory, write them to a temporary folder and load them back, so the expected values can be
 * worked out from those bytes. A failed load gives a null clip and fills the error string, which
 * must name the file. The shipped sounds come from the content folder; a streamed clip holds no
 * samples, so its audio is read through OggStream before its level is measured.
 */
#include "engine/audio/AudioClip.h"
#include "engine/EngineTypes.h"
#include "engine/assets/AssetCache.h"
#include "engine/audio/OggStream.h"
#include "engine/core/Engine.h"
#include "tests/engine/audio/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::audio_test;

namespace {

std::vector<uint8_t> text(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(AudioClipLoad, DecodesPcm16WithItsLayoutSamplesAndLength) {
    AudioTempDir dir;
    // Ten samples split evenly into one or two channels, so the same list serves both files. It
    // includes both ends of the 16-bit range, where a wrong conversion would wrap or clip.
    const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 5, -5, 0, 12, -12};
    writeBytes(dir.path() / "mono.wav", wavFile16(samples, 1, 8000));
    // Ten samples in two channels are 5 frames, which at 10 frames a second last 0.5 s. Counting
    // samples instead would give 1 s.
    writeBytes(dir.path() / "stereo.wav", wavFile16(samples, 2, 10));

    std::string error;
    auto mono = AudioClip::loadFile(dir.path() / "mono.wav", error);
    ASSERT_TRUE(mono) << error;
    EXPECT_EQ(1, mono->channels());
    EXPECT_EQ(8000, mono->sampleRate());
    EXPECT_EQ(samples, mono->samples());
    EXPECT_FLOAT_EQ(10.0f / 8000, mono->length());
    EXPECT_EQ((dir.path() / "mono.wav").string(), mono->path());

    // Length counts frames, not samples.
    auto stereo = AudioClip::loadFile(dir.path() / "stereo.wav", error);
    ASSERT_TRUE(stereo) << error;
    EXPECT_EQ(2, stereo->channels());
    EXPECT_EQ(5u, stereo->frameCount());
    EXPECT_FLOAT_EQ(0.5f, stereo->length());
}

TEST(AudioClipLoad, EightBitSamplesBecomeSigned16) {
    AudioTempDir dir;
    // 8-bit WAV samples are unsigned with silence at 128, so 0 is the lowest level and 255 the
    // highest. Four mono samples at 4 Hz last one second.
    writeBytes(dir.path() / "u8.wav", wavFile({0, 128, 255, 128}, 1, 4, 8));
    std::string error;
    auto clip = AudioClip::loadFile(dir.path() / "u8.wav", error);
    ASSERT_TRUE(clip) << error;
    ASSERT_EQ(4u, clip->samples().size());
    EXPECT_EQ(-32768, clip->samples()[0]);
    EXPECT_EQ(0, clip->samples()[1]);
    // 255 lies 127 steps above the middle, and 127 * 256 is 32512. The loose bound also accepts a
    // scaling that stretches it to 32767.
    EXPECT_GT(clip->samples()[2], 32000);
    EXPECT_EQ(0, clip->samples()[3]);
    EXPECT_FLOAT_EQ(1.0f, clip->length());
}

TEST(AudioClipLoad, BadFilesFailWithTheirPath) {
    struct Case {
        const char* name;
        // Puts the bad file at the given path; the "missing" cases leave it empty on purpose, so
        // nothing exists there.
        std::function<void(const std::filesystem::path&)> make;
    };
    const std::vector<Case> cases = {
        {"missing.wav", [](const std::filesystem::path&) {}},
        {"garbage.wav",
         [](const std::filesystem::path& p) { writeBytes(p, text("this is not a sound at all")); }},
        {"empty.wav", [](const std::filesystem::path& p) { writeBytes(p, {}); }},
        {"header-only.wav",
         [](const std::filesystem::path& p) {
             // The RIFF size field says 0x24, or 36 more bytes, but the file ends after its first
             // 12, before any chunk.
             writeBytes(p, {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E'});
         }},
        {"folder.wav", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); }},
        {"missing.ogg", [](const std::filesystem::path&) {}},
        {"garbage.ogg",
         [](const std::filesystem::path& p) { writeBytes(p, text("OggS but not really a stream")); }},
        {"a-wav-named.OGG",
         [](const std::filesystem::path& p) {
             // The bytes are a valid WAV, yet the load must fail: content does not override the
             // name, and the upper-case extension does not get round that.
             writeBytes(p, wavFile16({1, 2, 3, 4}, 1, 8000));
         }},
        {"no-channels.wav",
         [](const std::filesystem::path& p) {
             // With zero channels a frame has no samples, so a frame count could not be divided
             // out.
             writeBytes(p, wavFile({0, 0}, 0, 8000, 16));
         }},
    };
    AudioTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / c.name;
        c.make(file);
        std::string error;
        EXPECT_FALSE(AudioClip::loadFile(file, error));
        EXPECT_NE(std::string::npos, error.find(file.string())) << error;
    }
}

// Lengths a header claims are checked against the bytes present before anything is
// allocated for them; the error names the chunk and both sizes.
TEST(AudioClipLoad, ChunkLengthsBeyondTheFileAreRefusedWithTheChunkNamed) {
    // Returns a valid 52-byte file, 44 bytes of headers and 8 of samples, with just the length
    // field of one chunk overwritten.
    auto withLength = [](const char* chunk, uint32_t length) {
        std::vector<uint8_t> bytes = wavFile16({1, 2, 3, 4}, 1, 8000);
        // The format chunk follows the 12-byte RIFF header. Its own 8-byte header and 16-byte body
        // put the data chunk at 12 + 8 + 16 = 36.
        size_t at = chunk[0] == 'f' ? 12 : 36;
        // Chunk lengths are little-endian and sit just after the four-letter id: a length of 9 is
        // written as 09 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes[at + 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* expected;
    };
    // The bytes that follow are counted from the end of the chunk's header: 52 - 44 = 8 for data
    // and 52 - 20 = 32 for the format. The first length would wrap a 32-bit offset, as 44 +
    // 4294967280 comes to 28, and 9 is the smallest length that is too long.
    const std::vector<Case> cases = {
        {"huge-data.wav", withLength("data", 0xfffffff0u),
         "chunk \"data\" at byte 36 has length 4294967280, but only 8 bytes follow it"},
        {"huge-format.wav", withLength("fmt ", 0x7fffffffu),
         "chunk \"fmt \" at byte 12 has length 2147483647, but only 32 bytes follow it"},
        {"data-one-past.wav", withLength("data", 9), "has length 9, but only 8 bytes follow it"},
    };
    AudioTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / c.name;
        writeBytes(file, c.bytes);
        std::string error;
        EXPECT_FALSE(AudioClip::loadFile(file, error));
        // Searching backwards from position 0 can match only at the start, so this requires the
        // message to begin with the path.
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        EXPECT_NE(std::string::npos, error.find(c.expected)) << error;
    }
}

// Samples must fill whole frames, so three cannot make a stereo clip. Zero channels or a zero rate
// would leave the length undefined.
TEST(AudioClipLoad, FromSamplesRejectsLayoutsThatDoNotFit) {
    EXPECT_TRUE(AudioClip::fromSamples({1, 2, 3, 4}, 2, 100));
    EXPECT_FALSE(AudioClip::fromSamples({1, 2, 3}, 2, 100));
    EXPECT_FALSE(AudioClip::fromSamples({1, 2}, 0, 100));
    EXPECT_FALSE(AudioClip::fromSamples({1, 2}, 1, 0));
}

// The sounds shipped in the content folder: Ogg Vorbis clips of their intended
// lengths, the music long and quiet under the effects, nothing near full scale. The
// music is streamed (its samples are read while it plays), the effects decoded at load.
TEST(AudioContentSounds, AreDecodedAtTheirLengthAndLevel) {
    struct Case {
        const char* file;
        float shortest, longest; // seconds
        bool music;
    };
    // Rows that leave out the last value get music = false, because aggregate initialisation
    // zeroes the missing members.
    const Case cases[] = {
        {"music_menu.ogg", 60, 90, true},
        {"music_home.ogg", 60, 90, true},
        {"music_street.ogg", 60, 90, true},
        {"music_school.ogg", 60, 90, true},
        {"step_grass.ogg", 0.05f, 0.5f},
        {"step_wood.ogg", 0.05f, 0.5f},
        {"step_stone.ogg", 0.05f, 0.5f},
        {"door.ogg", 0.3f, 2},
        {"pickup.ogg", 0.1f, 1},
        {"coin.ogg", 0.1f, 1},
        {"fail.ogg", 0.3f, 3},
        {"win.ogg", 0.3f, 3},
        {"click.ogg", 0.02f, 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        auto clip = AudioClip::loadFile(std::filesystem::path(GAME_CONTENT_DIR) / "audio" / c.file, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(44100, clip->sampleRate());
        EXPECT_GE(clip->length(), c.shortest);
        EXPECT_LE(clip->length(), c.longest);
        EXPECT_EQ(c.music, clip->streamed());
        std::vector<int16_t> samples = clip->samples();
        if (clip->streamed()) {
            EXPECT_TRUE(samples.empty());
            auto stream = OggStream::open(clip->streamFile(), error);
            ASSERT_TRUE(stream) << error;
            // The 64 spare samples let a stream longer than its claimed length show itself: the
            // read would then return more than frameCount() frames.
            samples.resize(clip->frameCount() * static_cast<size_t>(clip->channels()) + 64);
            // Reads are asked for and answered in frames, so the buffer size is divided by the
            // channel count.
            long got = stream->read(samples.data(), samples.size() / static_cast<size_t>(clip->channels()));
            EXPECT_EQ(static_cast<long>(clip->frameCount()), got) << "the length is the stream's";
            // A negative result is taken as zero, because converted to size_t it would ask for an
            // enormous buffer.
            samples.resize(static_cast<size_t>(std::max(0L, got)) * static_cast<size_t>(clip->channels()));
        }
        int peak = 0;
        // Each sample is widened to int before abs, so -32768 becomes 32768 instead of overflowing
        // 16 bits.
        for (int16_t s : samples)
            peak = std::max(peak, std::abs(int{s}));
        EXPECT_LT(peak, 32767 * 95 / 100) << "clips";
        if (c.music) {
            EXPECT_GT(peak, 32767 / 10) << "audible";
            EXPECT_LT(peak, 32767 / 2) << "under the effects";
            // The loop seam is no bigger a jump than the music makes anyway.
            const auto& s = samples;
            const int channels = clip->channels();
            long largestStep = 0;
            // Neighbours within a channel lie `channels` apart. Starting there gives the first
            // comparison a previous frame: s[2] against s[0] in stereo.
            for (size_t i = channels; i < s.size(); ++i)
                largestStep = std::max(largestStep, std::labs(long{s[i]} - s[i - channels]));
            // Compares the first frame with the last, channel by channel, as they meet when the
            // music loops. The jump may be at most half the largest step found inside the piece.
            for (int ch = 0; ch < channels; ++ch)
                EXPECT_LE(std::labs(long{s[ch]} - s[s.size() - channels + ch]), largestStep / 2);
        } else {
            EXPECT_GT(peak, 32767 / 2) << "audible";
        }
    }
}

TEST(AudioContentSounds, AssetCacheLoadsClipsByContentPathOnce) {
    Engine engine;
    engine.log().setEcho(false);
    AssetCache cache(engine);
    // The loader for clips is registered here, so this has to come before the first load.
    registerEngineAssets(cache);
    cache.setRoot(GAME_CONTENT_DIR);
    ASSERT_TRUE(cache.hasLoader(AudioClip::AssetType));

    std::string error;
    auto coin = cache.load<AudioClip>("audio/coin.ogg", error);
    ASSERT_TRUE(coin) << error;
    // Through the cache a clip's path is relative to the content root, whereas loadFile keeps the
    // full path it was given.
    EXPECT_EQ("audio/coin.ogg", coin->path());
    // Both spellings must give the same pointer, so paths are normalised before the cache looks
    // them up.
    EXPECT_EQ(coin, cache.load<AudioClip>("audio/./coin.ogg", error));

    EXPECT_FALSE(cache.load<AudioClip>("audio/nothing-here.wav", error));
    EXPECT_NE(std::string::npos, error.find("nothing-here.wav")) << error;
}

} // namespace
