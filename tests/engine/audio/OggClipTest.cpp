/*
 * Checks Ogg Vorbis decoding against one shipped voice file, both as a whole clip and as a stream.
 * The fully decoded samples serve as the reference: the stream, read piece by piece, must give the
 * same ones, and again after a rewind. Broken input, made by writing or cutting bytes in a
 * temporary folder, must fail with an error naming the file.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/OggStream.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;

namespace {

const std::filesystem::path Voice = std::filesystem::path(GAME_CONTENT_DIR) / "audio/voices/name_adam.ogg";

TEST(OggClip, ShippedVoiceDecodesToSpeech) {
    std::string error;
    auto clip = AudioClip::loadFile(Voice, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_GT(clip->sampleRate(), 8000);
    EXPECT_GT(clip->length(), 0.2f);
    EXPECT_LT(clip->length(), 3.0f);
    // Counts samples beyond about 6% of full scale, so that a decode yielding silence or faint
    // noise does not pass.
    int loud = 0;
    for (int16_t s : clip->samples())
        if (s > 2000 || s < -2000) ++loud;
    EXPECT_GT(loud, 100) << "not silence";
}

TEST(OggClip, BrokenFilesAreReportedByName) {
    test_support::TempDir dir;
    // Binary mode keeps the bytes exact; text mode may translate line endings on some platforms.
    std::ifstream in(Voice, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {{"not ogg at all", "RIFF....WAVEfmt "},
                 {"cut inside its headers", bytes.substr(0, 200)},
                 {"empty", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = dir.write("bad.ogg", c.content);
        std::string error;
        EXPECT_FALSE(AudioClip::loadFile(file, error));
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
}

// A stream read in uneven pieces gives the decoder's samples; rewound, it starts again.
TEST(OggStream, ReadsInPiecesWhatTheDecoderDecodesWhole) {
    std::string error;
    OggDecoder::Result whole;
    ASSERT_TRUE(OggDecoder::decode(Voice, whole, error)) << error;
    auto stream = OggStream::open(Voice, error);
    ASSERT_TRUE(stream) << error;
    EXPECT_EQ(stream->channels(), whole.channels);
    EXPECT_EQ(stream->sampleRate(), whole.sampleRate);
    // The stream counts frames, while the decoder's list holds one sample per channel for each
    // frame.
    EXPECT_EQ(stream->frameCount() * static_cast<size_t>(whole.channels), whole.samples.size());

    const auto channels = static_cast<size_t>(whole.channels);
    std::vector<int16_t> read;
    // Room for the largest request below, 1000 frames, in each channel.
    std::vector<int16_t> piece(1000 * channels);
    // Uneven sizes make reads end in the middle of decoded blocks, so samples lost or repeated
    // between calls would show.
    const size_t sizes[] = {1, 333, 1000, 7};
    for (size_t i = 0;; ++i) {
        long got = stream->read(piece.data(), sizes[i % 4]);
        // A negative count means a read error. Stopping here also keeps it out of the iterator
        // arithmetic below.
        ASSERT_GE(got, 0);
        if (got == 0) break;
        // A read may return fewer frames than asked for, so only the `got` frames it delivered are
        // kept.
        read.insert(read.end(), piece.begin(), piece.begin() + got * static_cast<long>(channels));
    }
    EXPECT_EQ(read, whole.samples);
    EXPECT_EQ(stream->read(piece.data(), 10), 0) << "at the end";

    ASSERT_TRUE(stream->rewind());
    // The stream was at its end, so getting 100 frames again shows that the rewind took effect.
    ASSERT_EQ(stream->read(piece.data(), 100), 100);
    EXPECT_TRUE(
        std::equal(piece.begin(), piece.begin() + 100 * static_cast<long>(channels), whole.samples.begin()));
}

TEST(OggStream, BrokenFilesAreReportedByName) {
    test_support::TempDir dir;
    auto file = dir.write("bad.ogg", "RIFF....WAVEfmt ");
    std::string error;
    EXPECT_FALSE(OggStream::open(file, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_FALSE(OggStream::open(dir.path() / "missing.ogg", error));
    EXPECT_NE(error.find("missing.ogg"), std::string::npos) << error;
}

} // namespace
