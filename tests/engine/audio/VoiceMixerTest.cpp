#include "engine/audio/VoiceMixer.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixdownAudioBackend.h"
#include "engine/audio/VoiceRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace engine;

namespace {

// A sine of `hz` at `level` of full scale.
std::shared_ptr<AudioClip> sine(float hz, float seconds, int rate = 44100, float level = 0.5f,
                                int channels = 1) {
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(std::lround(
                    level * 32767 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate)));
    auto clip = AudioClip::fromSamples(std::move(samples), channels, rate);
    clip->setPath("audio/sine.wav");
    return clip;
}

// Rising zero crossings of the left channel per second.
double frequencyOf(const std::vector<float>& stereo, size_t frames, int rate = 44100) {
    int rising = 0;
    for (size_t i = 1; i < frames; ++i)
        if (stereo[2 * (i - 1)] < 0 && stereo[2 * i] >= 0) ++rising;
    return rising * static_cast<double>(rate) / static_cast<double>(frames);
}

float peakOf(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, v.size()); ++i)
        p = std::max(p, std::abs(v[i]));
    return p;
}

TEST(VoiceRenderer, PitchSetsBothTheToneAndHowLongTheClipLasts) {
    struct Case {
        float pitch;
        int clipRate;
    };
    // A one-second 440 Hz clip, at the output's rate and at half of it.
    for (Case c : {Case{1, 44100}, Case{2, 44100}, Case{0.5f, 44100}, Case{1.5f, 22050}, Case{1, 22050}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", clip at " << c.clipRate << " Hz");
        VoiceRenderer voice(sine(440, 1, c.clipRate), 44100, false);
        voice.setPitch(c.pitch);
        std::vector<float> out(2 * 44100 * 3, 0.0f);
        const size_t frames = voice.mixInto(out.data(), 44100 * 3, 1);
        EXPECT_TRUE(voice.ended());
        EXPECT_NEAR(44100 / c.pitch, static_cast<double>(frames), 2.0);
        EXPECT_NEAR(440 * c.pitch, frequencyOf(out, frames), 440 * c.pitch * 0.01);
        EXPECT_NEAR(0.5f, peakOf(out), 0.01f);
    }
}

TEST(VoiceRenderer, ALoopRunsOnWithoutASeamAndMonoSoundsOnBothSides) {
    // 100 Hz over 0.5 s: whole periods, so a seamless loop is a continuous sine.
    VoiceRenderer voice(sine(100, 0.5f), 44100, true);
    std::vector<float> out(2 * 44100 * 2, 0.0f);
    EXPECT_EQ(44100u * 2, voice.mixInto(out.data(), 44100 * 2, 0.5f));
    EXPECT_FALSE(voice.ended());
    float jump = 0;
    for (size_t i = 1; i < 44100 * 2; ++i) {
        jump = std::max(jump, std::abs(out[2 * i] - out[2 * (i - 1)]));
        ASSERT_FLOAT_EQ(out[2 * i], out[2 * i + 1]);
    }
    // A 100 Hz sine at a quarter of full scale moves at most 0.0036 a sample.
    EXPECT_LT(jump, 0.004f);
    EXPECT_NEAR(100, frequencyOf(out, 44100 * 2), 1);
    EXPECT_NEAR(0.25f, peakOf(out), 0.01f);
}

TEST(VoiceRenderer, OutOfRangePitchIsClampedAndNaNIgnored) {
    VoiceRenderer voice(sine(440, 1), 44100, false);
    voice.setPitch(100);
    EXPECT_EQ(VoiceRenderer::MaxPitch, voice.pitch());
    voice.setPitch(std::nanf(""));
    EXPECT_EQ(VoiceRenderer::MaxPitch, voice.pitch());
    voice.setPitch(-1);
    EXPECT_EQ(VoiceRenderer::MinPitch, voice.pitch());
}

TEST(VoiceMixer, VoicesAddUpUnclippedAndEachRoleKeepsItsOwn) {
    using Role = VoiceMixer::Role;
    VoiceMixer mixer(44100);
    mixer.start(1, sine(440, 1), 1, 1, false, Role::Sound);
    mixer.start(2, sine(440, 0.5f), 1, 1, false, Role::Music);
    std::vector<float> out(2 * 44100, 0.0f), a(out.size(), 0.0f), b(out.size(), 0.0f);
    std::vector<float*> roles{a.data(), b.data(), nullptr};
    mixer.mix(out.data(), 44100, &roles);
    // Two in-phase half-scale sines sum to full scale for the first half second: the
    // limiter holds the output at its ceiling, and lets go once one of them ends.
    EXPECT_LE(peakOf(out, 0, 44100), VoiceMixer::Ceiling + 1e-6f);
    EXPECT_GT(peakOf(out, 0, 44100), VoiceMixer::Ceiling - 0.01f);
    EXPECT_NEAR(VoiceMixer::Ceiling, mixer.limiterLowest(), 0.01f);
    EXPECT_NEAR(0.5f, peakOf(out, 2 * 44100 * 8 / 10), 0.01f);
    EXPECT_NEAR(0.5f, peakOf(a), 0.01f);
    EXPECT_NEAR(0.5f, peakOf(b, 0, 44100), 0.01f);
    EXPECT_EQ(0.0f, peakOf(b, 44100));
    // The shorter one ended and was dropped; a stopped one is gone at once.
    EXPECT_FALSE(mixer.playing(2));
    EXPECT_TRUE(mixer.playing(1));
    mixer.stop(1);
    EXPECT_EQ(0u, mixer.voiceCount());
}

// Speech lowers the music under it, easing down quickly and back slowly; other
// sounds keep their level.
TEST(VoiceMixer, TheMusicIsLoweredWhileSpeechSounds) {
    using Role = VoiceMixer::Role;
    VoiceMixer mixer(44100);
    mixer.start(1, sine(200, 4), 1, 1, false, Role::Music);
    mixer.start(2, sine(200, 4), 1, 1, false, Role::Sound);
    std::vector<float> out(2 * 44100 * 4, 0.0f), music(out.size(), 0.0f), sound(out.size(), 0.0f),
        speech(out.size(), 0.0f);
    std::vector<float*> roles{sound.data(), music.data(), speech.data()};
    auto second = [](double s) { return static_cast<size_t>(2 * 44100 * s); };
    mixer.mix(out.data(), 44100, &roles); // one second of music alone
    mixer.start(3, sine(300, 1), 0.5f, 1, false, Role::Speech);
    std::vector<float*> later{sound.data() + second(1), music.data() + second(1), speech.data() + second(1)};
    mixer.mix(out.data() + second(1), 44100 * 3, &later);
    EXPECT_NEAR(0.5f, peakOf(music, 0, second(1)), 0.01f);
    EXPECT_NEAR(0.5f * VoiceMixer::SpeechDuck, peakOf(music, second(1.1), second(2)), 0.01f)
        << "down within the attack";
    EXPECT_NEAR(0.5f * VoiceMixer::SpeechDuck, peakOf(music, second(2.0), second(2.25)), 0.01f)
        << "held a moment after the words";
    EXPECT_GT(peakOf(music, second(2.4), second(2.5)), 0.5f * VoiceMixer::SpeechDuck + 0.02f)
        << "easing back";
    EXPECT_NEAR(0.5f, peakOf(music, second(2.9), second(4)), 0.01f) << "back after the release";
    EXPECT_NEAR(0.5f, peakOf(sound, second(1), second(2)), 0.01f);
    EXPECT_NEAR(0.25f, peakOf(speech), 0.01f);
    // No step in the music as it goes down: at most a sine's own slope.
    float jump = 0;
    for (size_t i = second(0.9) / 2; i < second(1.2) / 2; ++i)
        jump = std::max(jump, std::abs(music[2 * i] - music[2 * i - 2]));
    EXPECT_LT(jump, 0.5f * 2 * 3.1416f * 200 / 44100 + 0.001f);
}

// The whole chain: an AudioSource's pitch, changed while its loop plays, reaches the
// mix on the next frame, and the facility's timing follows the speed.
TEST(MixdownAudioBackend, TheSourcesPitchReachesTheMixAndItsTiming) {
    Engine engine;
    engine.log().setEcho(false);
    World& world = engine.world();
    Audio& audio = engine.get<Audio>();
    auto owned = std::make_unique<MixdownAudioBackend>([&audio] { return audio.clock(); });
    MixdownAudioBackend& mixdown = *owned;
    audio.setBackend(std::move(owned));

    auto* source = world.createObject("Engine")->addComponent<AudioSource>();
    source->clip = sine(200, 0.5f);
    source->loop = true;
    source->play();
    for (int i = 0; i < 30; ++i)
        world.step(1.0f / 60);
    source->pitch = 2;
    for (int i = 0; i < 31; ++i) // the change is applied in the first of these frames
        world.step(1.0f / 60);
    mixdown.catchUp();
    ASSERT_NEAR(61 * 44100 / 60, static_cast<double>(mixdown.frames()), 2);
    std::vector<float> first(mixdown.mix().begin(), mixdown.mix().begin() + 44100);
    std::vector<float> second(mixdown.mix().begin() + 2 * 24255, mixdown.mix().end());
    EXPECT_NEAR(200, frequencyOf(first, first.size() / 2), 4);
    EXPECT_NEAR(400, frequencyOf(second, second.size() / 2), 8);
    EXPECT_EQ(1.0f, audio.played().back().pitch); // the loop began at its own speed

    // A one-shot at pitch 2 is over in half its length, in the facility and in the mix.
    source->stop();
    source->pitch = 2;
    source->playOneShot(sine(200, 1));
    for (int i = 0; i < 27; ++i)
        world.step(1.0f / 60);
    EXPECT_TRUE(source->isPlaying());
    for (int i = 0; i < 6; ++i)
        world.step(1.0f / 60);
    EXPECT_FALSE(source->isPlaying());
    mixdown.catchUp();
    EXPECT_EQ(0u, mixdown.voicesSounding());
}

} // namespace
