/*
 * Exercises AudioSource together with the Audio facility that records, times and levels its
 * sounds. A test sets fields on a source and plays it; Audio adds a play record and starts a voice
 * on its current backend, and world.step moves real time on and carries changed source settings to
 * live voices. Most tests run without a sound device and read the records, the voice count or the
 * gains caught by a probe backend. The last ones open a device through SDL's driver variable,
 * which must be set before openDevice.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// NaN compares false with everything, so it slips through a clamp made of plain comparisons; the
// volume tests pass it in on purpose.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A silent backend that also remembers the level each voice was last given.
struct GainProbe : SilentAudioBackend {
    // Ordered by voice id, and entries stay after a voice stops. The tests rely on ids rising in
    // start order: begin() is the oldest voice, rbegin() the newest.
    std::map<VoiceId, float> gains;
    std::vector<VoiceId> stopped;
    // Notes the starting gain, then hands the call on so that the silent backend still does its
    // own part.
    void start(VoiceId id, const std::shared_ptr<AudioClip>& clip, float gain,
               const PlayRecord& record) override {
        gains[id] = gain;
        SilentAudioBackend::start(id, clip, gain, record);
    }
    void stop(VoiceId id) override { stopped.push_back(id); }
    void setGain(VoiceId id, float gain) override { gains[id] = gain; }
};

using ScopedEnv = ::test_support::ScopedEnv;

// Makes a mono clip of the given length at 1000 samples a second, so 0.5 s is exactly 500 samples.
// The path is set by hand because a clip built from samples has no file, and the play records
// identify clips by path.
std::shared_ptr<AudioClip> clipOf(float seconds, const char* path) {
    const int rate = 1000;
    // Rounding rather than truncating keeps a length such as 0.3 s from losing a sample to float
    // error.
    std::vector<int16_t> samples(static_cast<size_t>(std::lround(seconds * rate)));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i % 2 ? 8000 : -8000);
    auto clip = AudioClip::fromSamples(std::move(samples), 1, rate);
    clip->setPath(path);
    return clip;
}

// The engine is declared first because the world and audio references are taken from it, and
// members are initialised in order. It is also destroyed last, after the clips the fixture holds.
struct AudioSourceTest : ::testing::Test {
    Engine engine;
    World& world = engine.world();
    Audio& audio = engine.get<Audio>();
    std::shared_ptr<AudioClip> halfSecond = clipOf(0.5f, "audio/half.wav");
    std::shared_ptr<AudioClip> oneSecond = clipOf(1.0f, "audio/one.wav");
    GameObject* speaker = nullptr;
    AudioSource* source = nullptr;

    void SetUp() override {
        engine.log().setEcho(false);
        speaker = world.createObject("Speaker");
        source = speaker->addComponent<AudioSource>();
        source->clip = halfSecond;
    }
    // Real time passes in frames of `frame` seconds.
    void advance(float seconds, float frame = 0.1f) {
        // Time passes in whole frames, so a length that is no multiple of `frame` is rounded up.
        // The small slack keeps rounding in the running sum from adding a step: 0.3 s in frames of
        // 0.1 s is three steps, not four.
        for (float done = 0; done + 1e-6f < seconds; done += frame)
            world.step(frame);
    }
    // Gives Audio ownership of a new probe and returns a reference that is valid as long as it
    // stays the backend. Call it before playing anything, so that the probe sees each voice start.
    GainProbe& probe() {
        auto owned = std::make_unique<GainProbe>();
        GainProbe& p = *owned;
        audio.setBackend(std::move(owned));
        return p;
    }
};

TEST_F(AudioSourceTest, PlayRecordsClipSourceAndRealStartTime) {
    // Moves the clock off zero, so a start time that was never filled in would not pass for the
    // right one.
    advance(0.3f);
    source->volume = 0.8f;
    source->play();

    ASSERT_EQ(1u, audio.played().size());
    const PlayRecord& r = audio.played()[0];
    EXPECT_EQ("audio/half.wav", r.clip);
    EXPECT_EQ("/Speaker", r.source);
    EXPECT_FALSE(r.oneShot);
    EXPECT_FALSE(r.loop);
    EXPECT_FALSE(r.mute);
    EXPECT_FLOAT_EQ(0.8f, r.volume);
    EXPECT_NEAR(0.3, r.time, 1e-5);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotVolumeIsTheSourceVolumeTimesItsScaleClamped) {
    struct Case {
        float volume, scale, recorded;
    };
    // 0.8 * 0.5 is recorded as 0.4, and 1 * 2 is held at 1. A negative volume or a NaN in either
    // factor is recorded as 0, which is silence.
    const Case cases[] = {{0.8f, 0.5f, 0.4f}, {1, 1, 1}, {1, 2, 1}, {-1, 1, 0}, {NaN, 1, 0}, {0.5f, NaN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " x " << c.scale);
        // Empties the list so that entry 0 belongs to this case. The clock stands still here, so
        // one-shots from earlier cases are still live.
        audio.clearPlayed();
        source->volume = c.volume;
        source->playOneShot(oneSecond, c.scale);
        ASSERT_EQ(1u, audio.played().size());
        EXPECT_TRUE(audio.played()[0].oneShot);
        EXPECT_EQ("audio/one.wav", audio.played()[0].clip);
        EXPECT_FLOAT_EQ(c.recorded, audio.played()[0].volume);
    }
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheClipAndKeepTheSourcePlaying) {
    source->play();
    source->playOneShot(oneSecond);
    source->play(); // restarts the clip, leaves the one-shot alone
    // Two voices, not three: the second play() replaced the clip's own voice.
    EXPECT_EQ(2u, audio.voiceCount());

    advance(0.7f); // the clip is over, the one-shot is not
    EXPECT_TRUE(source->isPlaying());
    // time() follows the clip alone, so it is back at 0 although the one-shot keeps isPlaying()
    // true.
    EXPECT_FLOAT_EQ(0.0f, source->time());
    // 1.1 s have now passed since the start, beyond the one-shot's single second.
    advance(0.4f);
    EXPECT_FALSE(source->isPlaying());

    source->play();
    source->playOneShot(oneSecond);
    source->stop(); // stops both
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(0u, audio.voiceCount());
}

TEST_F(AudioSourceTest, MutedSourcePlaysSilentlyButIsRecordedAndTimed) {
    GainProbe& p = probe();
    source->mute = true;
    source->play();
    source->playOneShot(oneSecond);

    ASSERT_EQ(2u, audio.played().size());
    for (const auto& r : audio.played())
        EXPECT_TRUE(r.mute);
    // Silence is made by a gain of zero, not by leaving the voice out, which is why the mute flag
    // is kept in the record and the timing still runs.
    for (const auto& [id, gain] : p.gains)
        EXPECT_EQ(0.0f, gain);
    advance(0.2f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(0.2f, source->time(), 1e-4f);
}

TEST_F(AudioSourceTest, IsPlayingEndsAfterTheClipLengthInRealTimeEvenWhilePaused) {
    // Stops game time only. Sounds are timed by the real clock, so they must still run out.
    world.time().timeScale = 0;
    source->play();
    advance(0.4f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(0.4f, source->time(), 1e-4f);
    // The end is inclusive: once 0.5 s of a 0.5 s clip have passed, the sound is over.
    advance(0.1f); // exactly the clip's length
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(0.0f, source->time());
    EXPECT_EQ(0u, audio.voiceCount());
}

TEST_F(AudioSourceTest, LoopingClipPlaysOnUntilStoppedAndItsTimeWraps) {
    source->loop = true;
    source->play();
    advance(1.2f);
    EXPECT_TRUE(source->isPlaying());
    // 1.2 s into a 0.5 s loop is two full rounds and 0.2 s.
    EXPECT_NEAR(0.2f, source->time(), 1e-3f);
    EXPECT_TRUE(audio.played()[0].loop);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, EverythingStopsWhenTheSourceOrItsObjectGoesAway) {
    struct Case {
        const char* name;
        std::function<void(World&, GameObject& parent, GameObject& object, AudioSource&)> act;
    };
    // Each action is one way for a source to stop being active: through itself, its object or the
    // parent, switched off or destroyed.
    const std::vector<Case> cases = {
        {"deactivate object", [](World&, GameObject&, GameObject& o, AudioSource&) { o.setActive(false); }},
        {"deactivate parent", [](World&, GameObject& p, GameObject&, AudioSource&) { p.setActive(false); }},
        {"disable source", [](World&, GameObject&, GameObject&, AudioSource& s) { s.setEnabled(false); }},
        {"destroy object", [](World& w, GameObject&, GameObject& o, AudioSource&) { w.destroy(&o); }},
        {"destroy source", [](World& w, GameObject&, GameObject&, AudioSource& s) { w.destroy(&s); }},
        {"destroy parent now",
         [](World& w, GameObject& p, GameObject&, AudioSource&) { w.destroyImmediate(&p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = world.createObject("Parent");
        // Some cases destroy these objects, which leaves the raw pointers dangling. The Refs test
        // false once their target is gone, so they are what is checked afterwards.
        Ref<GameObject> parentRef(parent);
        GameObject* object = world.createObject("Child", parent);
        auto* s = object->addComponent<AudioSource>();
        Ref<AudioSource> ref(s);
        s->clip = oneSecond;
        // The looping voice never ends by itself and the one-shot lasts 0.5 s, so after a 0.01 s
        // step only the action can have silenced them.
        s->loop = true;
        s->play();
        s->playOneShot(halfSecond);
        ASSERT_EQ(2u, audio.voiceCount());

        c.act(world, *parent, *object, *s);
        world.step(0.01f);
        EXPECT_EQ(0u, audio.voiceCount());
        if (ref) {
            EXPECT_FALSE(ref->isPlaying());
        }
        // The next case expects exactly two voices, so nothing of this one may be left playing.
        if (parentRef) world.destroyImmediate(parent);
    }
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
    GameObject* object = world.createObject("Jukebox");
    // The object is off while the component is added, so the source is not enabled before its clip
    // and playOnAwake are set.
    object->setActive(false);
    auto* s = object->addComponent<AudioSource>();
    s->clip = halfSecond;
    s->playOnAwake = true;
    EXPECT_TRUE(audio.played().empty());

    object->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    // Switching off and on again counts as a fresh enable and makes the second record.
    object->setActive(false);
    object->setActive(true);
    ASSERT_EQ(2u, audio.played().size());
    EXPECT_EQ("/Jukebox", audio.played()[1].source);
}

TEST_F(AudioSourceTest, PlayingWithoutAClipOrWhileOffWarnsAndPlaysNothing) {
    struct Case {
        const char* name;
        std::function<void(GameObject&, AudioSource&)> act;
    };
    const std::vector<Case> cases = {
        {"no clip", [](GameObject&, AudioSource& s) { s.clip = nullptr, s.play(); }},
        {"one-shot of nothing", [](GameObject&, AudioSource& s) { s.playOneShot(nullptr); }},
        {"inactive object", [](GameObject& o, AudioSource& s) { o.setActive(false), s.play(); }},
        {"disabled source", [](GameObject&, AudioSource& s) { s.setEnabled(false), s.playOneShot(s.clip); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the log empty, so the single line expected below must come from this case's
        // action.
        engine.log().clear();
        GameObject* object = world.createObject("Quiet");
        auto* s = object->addComponent<AudioSource>();
        s->clip = halfSecond;
        c.act(*object, *s);
        // The list is not cleared between cases, so a record made by an earlier one would show
        // here too.
        EXPECT_TRUE(audio.played().empty());
        ASSERT_EQ(1u, engine.log().lines().size());
        EXPECT_EQ(LogLevel::Warning, engine.log().lines()[0].level);
        EXPECT_NE(std::string::npos, engine.log().lines()[0].text.find("AudioSource on /Quiet"));
        world.destroyImmediate(object);
    }
}

TEST_F(AudioSourceTest, ListenerVolumeIsClampedAndScalesLiveVoices) {
    struct Case {
        float set, expected;
    };
    // The NaN row expects 1, the value the clamped row before it left behind, so keep these two
    // together. A source's own NaN volume is treated differently and counts as 0.
    const Case cases[] = {{0.25f, 0.25f}, {-0.5f, 0}, {1.5f, 1}, {NaN, 1}, {0, 0}, {1, 1}};
    GainProbe& p = probe();
    source->volume = 0.5f;
    source->loop = true;
    source->play();
    const VoiceId voice = p.gains.begin()->first;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set);
        audio.setListenerVolume(c.set);
        EXPECT_FLOAT_EQ(c.expected, audio.listenerVolume());
        // No step is taken in between: the listener volume reaches live voices at once. At 0.25
        // the gain is 0.5 * 0.25 = 0.125.
        EXPECT_FLOAT_EQ(0.5f * c.expected, p.gains[voice]);
    }
    // The record keeps the source's own level.
    EXPECT_FLOAT_EQ(0.5f, audio.played()[0].volume);
}

TEST_F(AudioSourceTest, MusicAndSoundVolumesScaleOnlyTheirOwnVoices) {
    GainProbe& p = probe();
    GameObject* band = world.createObject("Band");
    auto* music = band->addComponent<AudioSource>();
    music->clip = oneSecond;
    music->loop = true;
    // This flag puts the source's voices in the Music group; without it they belong to Sound.
    music->music = true;
    music->play();
    source->loop = true;
    source->play();
    source->playOneShot(halfSecond, 0.5f);
    ASSERT_EQ(3u, p.gains.size());
    auto it = p.gains.begin();
    // The initialisers run from left to right, so the iterator walks the ids in the order the
    // three voices were started.
    const VoiceId song = it->first, clip = (++it)->first, shot = (++it)->first;

    audio.setGroupVolume(Audio::Group::Music, 0.4f);
    audio.setGroupVolume(Audio::Group::Sound, 0.8f);
    EXPECT_FLOAT_EQ(0.4f, p.gains[song]);
    EXPECT_FLOAT_EQ(0.8f, p.gains[clip]);
    // The one-shot keeps its own scale under the group's volume: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(0.4f, p.gains[shot]);
    // Over the listener volume (sound off) and the duck, out-of-range values clamped.
    audio.setListenerVolume(0.5f);
    audio.setDuck(0.5f);
    audio.setGroupVolume(Audio::Group::Music, 2.0f);
    // NaN leaves the previous 0.8 in place, as the clip's gain below shows: 0.8 * 0.5 * 0.5 = 0.2.
    // The music's 2.0 is cut to 1, giving 1 * 0.5 * 0.5 = 0.25.
    audio.setGroupVolume(Audio::Group::Sound, NaN);
    EXPECT_FLOAT_EQ(1.0f, audio.groupVolume(Audio::Group::Music));
    EXPECT_FLOAT_EQ(0.25f, p.gains[song]);
    EXPECT_FLOAT_EQ(0.2f, p.gains[clip]);
    // A voice started later takes its group's volume at once.
    music->stop();
    music->play();
    // The restarted music is a new voice with the highest id, so it is the last entry.
    EXPECT_FLOAT_EQ(0.25f, p.gains.rbegin()->second);
}

TEST_F(AudioSourceTest, VolumeAndMuteChangesReachPlayingSoundsOnTheNextFrame) {
    GainProbe& p = probe();
    audio.setListenerVolume(0.5f);
    source->loop = true;
    source->play();
    source->playOneShot(oneSecond, 0.5f);
    ASSERT_EQ(2u, p.gains.size());
    // Both ids are taken now, because restarting the clip later adds a newer voice and rbegin()
    // would no longer be the one-shot.
    const VoiceId clipVoice = p.gains.begin()->first, shotVoice = p.gains.rbegin()->first;
    EXPECT_FLOAT_EQ(0.5f, p.gains[clipVoice]);
    EXPECT_FLOAT_EQ(0.25f, p.gains[shotVoice]);

    source->volume = 0.6f;
    // Fields on the source are plain values, so a change is only noticed when the world steps. The
    // gains become 0.6 * 0.5 = 0.3 and, with the one-shot's scale, 0.6 * 0.5 * 0.5 = 0.15.
    world.step(0.01f);
    EXPECT_FLOAT_EQ(0.3f, p.gains[clipVoice]);
    EXPECT_FLOAT_EQ(0.15f, p.gains[shotVoice]);

    source->mute = true;
    world.step(0.01f);
    EXPECT_EQ(0.0f, p.gains[clipVoice]);
    EXPECT_EQ(0.0f, p.gains[shotVoice]);

    // Restarting the clip at a new level does not leave the one-shot behind.
    source->mute = false;
    source->volume = 0.4f;
    source->play();
    world.step(0.01f);
    EXPECT_FLOAT_EQ(0.2f, p.gains.rbegin()->second);
    EXPECT_FLOAT_EQ(0.1f, p.gains[shotVoice]);
}

TEST_F(AudioSourceTest, RegisteredFieldsAndOperationsDriveTheSource) {
    TypeRegistry registry;
    AudioSource::registerType(registry);
    const TypeInfo* info = registry.find("AudioSource");
    ASSERT_TRUE(info);
    std::vector<std::string> names;
    for (const auto& f : info->fields)
        names.push_back(f.name);
    // The order is checked as well as the names, and the checks on fields[0] below depend on it.
    EXPECT_EQ((std::vector<std::string>{"clip", "volume", "pitch", "mute", "loop", "playOnAwake", "music",
                                        "speech"}),
              names);
    EXPECT_EQ(FieldKind::Asset, info->fields[0].type.kind);
    EXPECT_EQ("AudioClip", info->fields[0].type.refType);

    auto made = registry.create("AudioSource");
    // The registry returns a base pointer. `made` keeps ownership, so `fresh` is valid only while
    // it lives.
    auto* fresh = dynamic_cast<AudioSource*>(made.get());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(1.0f, fresh->volume);
    EXPECT_FALSE(fresh->mute || fresh->loop || fresh->playOnAwake || fresh->clip);

    // Operations are looked up by name and parameter kind together.
    const OperationInfo* shot = info->findOperation("PlayOneShot", ParamKind::Asset);
    ASSERT_TRUE(shot);
    EXPECT_EQ("AudioClip", shot->refType);
    // The clip is wrapped as a pointer to the base Asset, the form in which an asset argument
    // reaches an operation.
    shot->call(*source, Value(std::shared_ptr<Asset>(oneSecond)));
    info->findOperation("Play", ParamKind::None)->call(*source, Value{});
    ASSERT_EQ(2u, audio.played().size());
    EXPECT_TRUE(audio.played()[0].oneShot);
    EXPECT_EQ("audio/one.wav", audio.played()[0].clip);
    EXPECT_FALSE(audio.played()[1].oneShot);
    info->findOperation("Stop", ParamKind::None)->call(*source, Value{});
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, WithoutASoundDeviceOpenDeviceLogsOneLineAndStaysSilent) {
    // SDL reads this variable when it starts its audio, so a driver name it does not know makes
    // opening fail on any machine.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    engine.log().clear();
    std::string error;
    EXPECT_FALSE(audio.openDevice(error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(1u, engine.log().lines().size());
    EXPECT_STREQ("silent", audio.backendName());
    EXPECT_FALSE(audio.deviceOpen());
    // A failed open must not disturb playing: the sound is still recorded and timed.
    source->play();
    EXPECT_EQ(1u, audio.played().size());
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, SoundDeviceMixesAndStopsVoices) {
    // SDL's dummy driver accepts sound without needing hardware. Builds of SDL may lack it, hence
    // the skip.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::string error;
    if (!audio.openDevice(error)) GTEST_SKIP() << "no dummy sound driver: " << error;
    EXPECT_STREQ("sdl-mixer", audio.backendName());

    // A loop cannot run out while the device mixes in real time, so the counts below do not depend
    // on how fast the test runs.
    source->loop = true;
    source->play();
    EXPECT_EQ(1u, audio.voicesSounding());
    source->playOneShot(oneSecond, 0.5f);
    EXPECT_EQ(2u, audio.voicesSounding());
    source->stop();
    EXPECT_EQ(0u, audio.voicesSounding());

    // A clip dropped while it plays stays safe to mix; a new clip may reuse its address.
    {
        // Three seconds is long enough for this one-shot to be still sounding when the voices are
        // counted, after the test's own pointer has gone.
        auto shortLived = clipOf(3.0f, "audio/short.wav");
        source->playOneShot(shortLived);
    }
    source->playOneShot(clipOf(3.0f, "audio/other.wav"));
    EXPECT_EQ(2u, audio.voicesSounding());
    source->stop();
    EXPECT_EQ(0u, audio.voicesSounding());

    audio.closeDevice();
    EXPECT_STREQ("silent", audio.backendName());
}

TEST_F(AudioSourceTest, LoopsStartedBeforeTheDeviceOpensAreHeardOnIt) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    source->loop = true;
    source->play(); // the music of the first scene, before the device is up
    source->playOneShot(oneSecond);
    // Moves playback to 0.25 s, so the time near 0 after the device opens shows that the loop was
    // restarted and not resumed.
    world.step(0.25f);
    std::string error;
    if (!audio.openDevice(error)) GTEST_SKIP() << "no dummy sound driver: " << error;
    // The loop moved over, from its start; the one-shot finishes unheard.
    EXPECT_EQ(1u, audio.voicesSounding());
    EXPECT_NEAR(0.0f, source->time(), 1e-3);
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_EQ(0u, audio.voicesSounding());
    audio.closeDevice();
}

} // namespace
