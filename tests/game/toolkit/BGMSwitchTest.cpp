/*
 * Checks how a BGMSwitch changes the piece on the music object: fade down, swap the clip, fade up
 * to the zone's own volume. The fixture starts the menu music, then clears the play record, so
 * that what the tests read from it was started by a switch. Frames are a sixtieth of a second and
 * the zones fade for one second, which lets the tests stop at chosen points of the ramp. Since the
 * music object outlives its scene but a zone does not, one test loads a scene in the middle of a
 * fade.
 */
#include "game/toolkit/BGMSwitch.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/toolkit/BGM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

std::shared_ptr<AudioClip> piece(const char* path) {
    const int rate = 1000;
    // Sixty seconds is far longer than any test here runs, so no piece reaches its end or loops.
    auto clip = AudioClip::fromSamples(std::vector<int16_t>(60 * rate, 1000), 1, rate);
    clip->setPath(path);
    return clip;
}

struct BGMSwitchTest : ::testing::Test {
    Engine engine;
    World& world = engine.world();
    Audio& audio = engine.get<Audio>();
    std::shared_ptr<AudioClip> menu = piece("audio/music_menu.ogg");
    std::shared_ptr<AudioClip> home = piece("audio/music_home.ogg");
    std::shared_ptr<AudioClip> street = piece("audio/music_street.ogg");
    // A plain pointer that frames() reads at each step; a test that destroys the music object must
    // set it to null before stepping on.
    AudioSource* music = nullptr;
    float biggestStep = 0; // largest change of the music's level between two frames

    void SetUp() override {
        engine.log().setEcho(false);
        for (const char* name : {"Home", "Street"})
            world.scenes().addScene(name,
                                    [](World&, std::vector<GameObject*>&, std::string&) { return true; });
        ASSERT_TRUE(world.scenes().loadScene("Home"));
        GameObject* o = world.createObject("Music");
        o->setTag("BGM");
        music = o->addComponent<AudioSource>();
        music->loop = true;
        o->addComponent<BGM>()->MainMenuBGM = menu;
        frames(1);
        o->getComponent<BGM>()->PlayAudio();
        frames(1);
        audio.clearPlayed();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            float before = music ? music->volume : 0;
            world.step(1.0f / 60);
            // Volume changes made by a test between calls are not counted, because the level
            // before is read anew ahead of each step.
            if (music) biggestStep = std::max(biggestStep, std::fabs(music->volume - before));
        }
    }
    BGMSwitch* zone(const char* name, std::shared_ptr<AudioClip> clip, float volume = 1) {
        auto* s = world.createObject(name)->addComponent<BGMSwitch>();
        s->Clip = std::move(clip);
        s->Volume = volume;
        // One second covers both halves of the fade: half a second down and half a second up.
        s->FadeTime = 1;
        return s;
    }
    std::vector<std::string> piecesStarted() const {
        std::vector<std::string> clips;
        // Filtering by source and leaving out one-shots keeps just the pieces started on the music
        // object, in the order they began.
        for (const PlayRecord& r : audio.played())
            if (!r.oneShot && r.source == "/Music") clips.push_back(r.clip);
        return clips;
    }
};

TEST_F(BGMSwitchTest, SwitchFadesOutStartsTheNewPieceAndFadesIn) {
    BGMSwitch* z = zone("Street Zone", street, 0.8f);
    frames(1);
    z->Play();
    frames(15); // a quarter of a second: half way down
    EXPECT_EQ(menu, music->clip);
    EXPECT_NEAR(0.5f, music->volume, 0.05f);
    EXPECT_TRUE(piecesStarted().empty());

    // That makes 35 frames, about 0.58 s: the bottom was passed at 0.5 s, so the new piece is less
    // than a tenth of a second old and still quiet.
    frames(20); // past the bottom: the new piece starts from its beginning
    EXPECT_EQ(std::vector<std::string>{"audio/music_street.ogg"}, piecesStarted());
    EXPECT_LT(music->time(), 0.2f);
    EXPECT_LT(music->volume, 0.5f);

    frames(40);
    EXPECT_FLOAT_EQ(0.8f, music->volume);
    EXPECT_TRUE(music->isPlaying());
    // Going from 1 to 0 in half a second at 60 frames a second allows at most 1/30 of the level
    // per frame; the small extra absorbs rounding.
    EXPECT_LE(biggestStep, 1.0f / 0.5f / 60 + 1e-4f); // a ramp, never a jump
    EXPECT_EQ(1u, piecesStarted().size());
}

TEST_F(BGMSwitchTest, ThePieceAlreadyPlayingGoesOnAndOnlyComesBackToItsLevel) {
    BGMSwitch* same = zone("Menu Again", menu);
    // The level is lowered by hand so that the switch has something to restore although the clip
    // stays the same.
    music->volume = 0.3f;
    frames(1);
    float before = music->time();
    same->Play();
    frames(60);
    EXPECT_FLOAT_EQ(1, music->volume);
    EXPECT_TRUE(piecesStarted().empty());
    EXPECT_GT(music->time(), before); // not restarted

    // A muted music object stays muted through a switch.
    music->mute = true;
    zone("Home Zone", home)->Play();
    frames(90);
    EXPECT_EQ(home, music->clip);
    EXPECT_TRUE(music->mute);
}

TEST_F(BGMSwitchTest, ALaterSwitchTakesOverAFadeUnderWay) {
    BGMSwitch* toHome = zone("Home Zone", home);
    BGMSwitch* toStreet = zone("Street Zone", street);
    frames(1);
    toHome->Play();
    // Ten frames are a sixth of a second, before the bottom of the first fade, so the home piece
    // must never have been started and does not appear in the record.
    frames(10);
    toStreet->Play();
    frames(120);
    EXPECT_EQ(street, music->clip);
    EXPECT_FLOAT_EQ(1, music->volume);
    EXPECT_EQ(std::vector<std::string>{"audio/music_street.ogg"}, piecesStarted());
}

TEST_F(BGMSwitchTest, ASceneLoadDuringTheFadeLeavesTheNewPiecePlayingAtFullLevel) {
    zone("Street Zone", street)->Play();
    // The fade is still on its way down here, so the menu piece is playing when the load removes
    // the zone that asked for the change.
    frames(10);
    ASSERT_TRUE(world.scenes().loadScene("Street")); // the zone goes, the music object stays
    frames(2);
    ASSERT_NE(nullptr, world.findWithTag("BGM"));
    EXPECT_EQ(street, music->clip);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(1, music->volume);
}

TEST_F(BGMSwitchTest, WithoutAMusicObjectNothingHappens) {
    world.destroyImmediate(&music->gameObject());
    // Without this, frames() would read the volume of a destroyed source.
    music = nullptr;
    zone("Street Zone", street)->Play();
    frames(60);
    EXPECT_TRUE(piecesStarted().empty());
}

} // namespace
