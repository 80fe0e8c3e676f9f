/*
 * Loads a voice recording from the content folder through AudioClip::loadFile and checks its
 * format, length and loudness, then feeds the same loader unusable bytes and expects a failure
 * whose message holds the file's path.
 */
#include "engine/audio/AudioClip.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
    int loud = 0;
    // Samples are signed 16-bit, so 2000 is about 6 percent of full scale; over 100 samples must
    // pass it either way.
    for (int16_t s : clip->samples())
        if (s > 2000 || s < -2000) ++loud;
    EXPECT_GT(loud, 100) << "not silence";
}

TEST(OggClip, BrokenFilesAreReportedByName) {
    test_support::TempDir dir;
    std::ifstream in(Voice, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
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

} // namespace
