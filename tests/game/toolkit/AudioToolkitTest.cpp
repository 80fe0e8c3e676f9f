/*
 * Runs the game's sound components on a real engine, with clips made in memory and time stepped by
 * hand. The tests read results from the engine's audio service: voices now sounding, a record of
 * what was played, and the listener volume. Effects must overlap, music must restart and outlast a
 * scene load, and the sound toggle must keep volume, picture and music in agreement, also across
 * scenes.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/scene3d/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/toolkit/AudioManager.h"
#include "game/toolkit/AudioToggle.h"
#include "game/toolkit/BGM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

// Makes a clip of constant samples at 1000 per second, so 60 seconds take just 60000 values. The
// path set on it is the name under which play records report the clip.
std::shared_ptr<AudioClip> clipOf(float seconds, const char* path) {
    const int rate = 1000;
    auto clip =
        AudioClip::fromSamples(std::vector<int16_t>(static_cast<size_t>(seconds * rate), 1000), 1, rate);
    clip->setPath(path);
    return clip;
}

struct AudioToolkitTest : ::testing::Test {
    // The engine comes first because world and audio are references into it, and members are
    // initialised in the order they are declared.
    Engine engine;
    World& world = engine.world();
    Audio& audio = engine.get<Audio>();
    std::shared_ptr<AudioClip> music = clipOf(60, "audio/music_menu.ogg");

    void SetUp() override {
        engine.log().setEcho(false);
        // The loaders add no objects and report success, so a load in these tests brings nothing
        // new, and whatever is found afterwards was made by the test or survived the load.
        for (const char* name : {"Menu", "Home"})
            world.scenes().addScene(name,
                                    [](World&, std::vector<GameObject*>&, std::string&) { return true; });
    }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            world.step(dt);
    }
    // Builds a looping music object. The tag is how the scene load test finds it again through
    // findWithTag.
    BGM* musicPlayer() {
        GameObject* o = world.createObject("Music");
        o->setTag("BGM");
        o->addComponent<AudioSource>()->loop = true;
        auto* bgm = o->addComponent<BGM>();
        bgm->MainMenuBGM = music;
        return bgm;
    }
    // Puts the toggle on an object with its own image and button. Without arguments the sprite
    // list stays empty, which the last part of the toggle test relies on.
    AudioToggle* toggle(std::vector<std::shared_ptr<Sprite>> sprites = {}) {
        GameObject* o = world.createObject("Sound");
        o->addComponent<Image>();
        auto* button = o->addComponent<Button>();
        auto* t = o->addComponent<AudioToggle>();
        t->ToggleButton = button;
        t->ToggleButtonSprite = std::move(sprites);
        return t;
    }
    bool logged(const std::string& text) {
        for (auto& line : engine.log().lines())
            if (line.text == text) return true;
        return false;
    }
};

TEST_F(AudioToolkitTest, SpellEffectsOverlapOnTheManagersSource) {
    GameObject* o = world.createObject("Audio");
    auto* source = o->addComponent<AudioSource>();
    auto* manager = o->addComponent<AudioManager>();
    manager->_audioSource = source;
    manager->MagicSpell = clipOf(1, "audio/spell.ogg");
    frames(1);
    manager->MagicSpellsfx();
    // Six frames are a tenth of a second, so the one-second clip is still sounding when the second
    // effect starts and a second voice is needed.
    frames(6);
    manager->MagicSpellsfx();
    EXPECT_EQ(2u, audio.voiceCount()); // the first has not been cut off
    ASSERT_EQ(2u, audio.played().size());
    for (const PlayRecord& r : audio.played()) {
        EXPECT_EQ("audio/spell.ogg", r.clip);
        EXPECT_TRUE(r.oneShot);
        EXPECT_EQ("/Audio", r.source);
    }
}

TEST_F(AudioToolkitTest, MusicRestartsFromTheBeginningAndSurvivesSceneLoads) {
    ASSERT_TRUE(world.scenes().loadScene("Menu"));
    BGM* bgm = musicPlayer();
    auto* source = bgm->getComponent<AudioSource>();
    // Muted beforehand, so that the check after PlayAudio shows the call itself lifts the mute.
    source->mute = true;
    frames(1);
    bgm->PlayAudio();
    EXPECT_FALSE(source->mute);
    EXPECT_TRUE(logged("playing"));
    // 120 frames of 1/60 second bring the playback position to about 2 seconds.
    frames(120);
    EXPECT_NEAR(2.0f, source->time(), 0.1f);

    // The reference turns false if its object is destroyed, so it can be tested after the load
    // where a plain pointer could not.
    Ref<BGM> kept(bgm);
    ASSERT_TRUE(world.scenes().loadScene("Home"));
    frames(2);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(kept->gameObject().path(), world.findWithTag("BGM")->path());

    // The music is already playing a little past 2 seconds in; a second call must send it back to
    // 0 rather than let it run on.
    bgm->PlayAudio();
    EXPECT_NEAR(0.0f, source->time(), 0.02f);
    ASSERT_FALSE(audio.played().empty());
    EXPECT_EQ("audio/music_menu.ogg", audio.played().back().clip);
    EXPECT_FALSE(audio.played().back().mute);
}

TEST_F(AudioToolkitTest, ToggleSilencesEverythingAndTheNextSceneKnowsSoundIsOff) {
    // The sprites have no content and are told apart by their pointers alone.
    auto on = std::make_shared<Sprite>(nullptr);
    auto off = std::make_shared<Sprite>(nullptr);
    ASSERT_TRUE(world.scenes().loadScene("Menu"));
    BGM* bgm = musicPlayer();
    auto* music = bgm->getComponent<AudioSource>();
    frames(1);
    bgm->PlayAudio();
    AudioToggle* t = toggle({on, off});
    Image* image = t->getComponent<Image>();

    t->Toggle();
    EXPECT_FLOAT_EQ(0, audio.listenerVolume());
    EXPECT_EQ(off, image->sprite);
    EXPECT_TRUE(music->mute);
    t->Toggle();
    EXPECT_FLOAT_EQ(1, audio.listenerVolume());
    EXPECT_EQ(on, image->sprite);
    EXPECT_FALSE(music->mute); // sound back on brings the music back

    // The listener volume is engine-wide: it outlasts a load, and the next
    // scene's toggle starts out showing sound off, so one press turns it on.
    t->Toggle();
    ASSERT_TRUE(world.scenes().loadScene("Home"));
    frames(1);
    // Checked before the new toggle exists, so the silence can only have been carried over the
    // load, not set by that toggle.
    EXPECT_FLOAT_EQ(0, audio.listenerVolume());
    AudioToggle* next = toggle({on, off});
    // The new toggle needs this frame to take its state and its picture from the listener volume.
    frames(1);
    EXPECT_FALSE(next->soundToggle);
    EXPECT_EQ(off, next->getComponent<Image>()->sprite);
    next->Toggle();
    EXPECT_FLOAT_EQ(1, audio.listenerVolume());
    EXPECT_EQ(on, next->getComponent<Image>()->sprite);

    // A toggle without sprites or a music object still switches the volume.
    bgm->gameObject().world().destroyImmediate(&bgm->gameObject());
    // The music object has just been destroyed and this toggle has no sprites, so both Toggle
    // calls run with nothing to mute and no picture to swap.
    AudioToggle* bare = toggle();
    bare->Toggle();
    EXPECT_FLOAT_EQ(0, audio.listenerVolume());
    bare->Toggle();
    EXPECT_FLOAT_EQ(1, audio.listenerVolume());
}

} // namespace
