/*
 * Checks that player settings outlive a run of the game and reach the engine. One test drives the
 * menus by script in two runs that share a data directory, then opens the store those runs left
 * behind and reads the numbers directly. The other needs no menus: it writes raw values to an
 * in-memory store, reads them back as PlayerSettings, applies them to an engine and looks at the
 * audio and input state. In the first test order matters, as the second script expects exactly
 * what the first one chose.
 */
#include "engine/app/Launcher.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameTypes.h"
#include "game/core/Keys.h"
#include "game/core/PlayerSettings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace game {
namespace {

namespace fs = std::filesystem;

// The player changes every setting on the main menu's settings page.
constexpr const char* kChangeScript = R"(scene MainMenu
wait 2 frames
tap "/Menu Canvas/Settings Button"
expect active "/Menu Canvas/Settings"
expect text "/Menu Canvas/Settings/Music Label" "Music 80%"
expect text "/Menu Canvas/Settings/Sound Button/Label" "Sound: on"
tap "/Menu Canvas/Settings/Music Down"
tap "/Menu Canvas/Settings/Music Down"
tap "/Menu Canvas/Settings/Music Down"
tap "/Menu Canvas/Settings/Sound Down"
tap "/Menu Canvas/Settings/Sound Button"
tap "/Menu Canvas/Settings/Camera Up"
tap "/Menu Canvas/Settings/Camera Up"
tap "/Menu Canvas/Settings/Touch Button"
wait 2 frames
expect text "/Menu Canvas/Settings/Music Label" "Music 50%"
expect text "/Menu Canvas/Settings/Sound Label" "Sounds 90%"
expect text "/Menu Canvas/Settings/Sound Button/Label" "Sound: off"
expect text "/Menu Canvas/Settings/Camera Label" "Camera speed 120%"
expect text "/Menu Canvas/Settings/Touch Button/Label" "Touch controls: on"
expect key MusicVolume 50
expect key SoundOn 0
key tap escape
wait 2 frames
expect inactive "/Menu Canvas/Settings"
)";

// The game started again on the same store: both settings pages show what was chosen, and a
// change in the pause menu is kept beside the rest.
constexpr const char* kRestartedScript = R"(scene MainMenu
wait 2 frames
tap "/Menu Canvas/Settings Button"
expect text "/Menu Canvas/Settings/Music Label" "Music 50%"
expect text "/Menu Canvas/Settings/Sound Label" "Sounds 90%"
expect text "/Menu Canvas/Settings/Sound Button/Label" "Sound: off"
expect text "/Menu Canvas/Settings/Camera Label" "Camera speed 120%"
expect text "/Menu Canvas/Settings/Touch Button/Label" "Touch controls: on"
set-key LevelStatus1 1
set-key Activity 1
scene GamePlay
wait 1 s
tap "/Pause Menu/Pause Button"
tap "/Pause Menu/Panel/Settings Button"
expect text "/Pause Menu/Panel/Settings/Music Label" "Music 50%"
expect text "/Pause Menu/Panel/Settings/Sound Button/Label" "Sound: off"
expect text "/Pause Menu/Panel/Settings/Camera Label" "Camera speed 120%"
tap "/Pause Menu/Panel/Settings/Sound Button"
tap "/Pause Menu/Panel/Settings/Music Up"
expect text "/Pause Menu/Panel/Settings/Sound Button/Label" "Sound: on"
wait 2 frames
expect key MusicVolume 60
expect key SoundOn 1
expect key CameraSensitivity 120
)";

// Runs the whole game in this process without a window and returns the launcher's exit code, 0
// being success. The text in output is replaced on each call, normal output first and errors after
// it, so a failed assertion prints only the run it belongs to.
int play(const fs::path& script, const fs::path& data, std::string& output) {
    engine::LaunchSetup setup;
    setup.registerTypes = [](engine::TypeRegistry& registry) { registerGameTypes(registry); };
    std::ostringstream out, err;
    int rc = engine::Launcher::main({"run", "--headless", "--script", script.string(), "--content",
                                     GAME_CONTENT_DIR, "--data-dir", data.string()},
                                    setup, out, err);
    output = out.str() + err.str();
    return rc;
}

TEST(SettingsRestartTest, SettingsChosenOnTheMenuSurviveARestart) {
    test_support::TempDir dir;
    std::string output;
    ASSERT_EQ(0, play(dir.write("change.script", kChangeScript), dir / "data", output)) << output;
    // Same data directory, different script: the directory is what links the two runs. Sharing
    // output is harmless because the first run has already been judged.
    ASSERT_EQ(0, play(dir.write("restarted.script", kRestartedScript), dir / "data", output)) << output;

    engine::Log log;
    log.setEcho(false);
    // Opened only after both runs have returned, so it shows what reached the file and not what a
    // running game held in memory.
    auto store = engine::KeyValueStore::open(engine::KeyValueStore::defaultFile(dir / "data"), log);
    // Music goes from 80 down three steps of 10 to 50 in the first run, then up one step to 60 in
    // the second. Sound volume, camera and touch are not changed in the second run, so they must
    // still hold the first run's choices.
    EXPECT_EQ(60, store->getInt(Keys::MusicVolume));
    EXPECT_EQ(90, store->getInt(Keys::SoundVolume));
    EXPECT_EQ(1, store->getInt(Keys::SoundOn));
    EXPECT_EQ(120, store->getInt(Keys::CameraSensitivity));
    EXPECT_EQ(1, store->getInt(Keys::TouchControls));
}

TEST(SettingsRestartTest, StoredSettingsAreReadInRangeAndApplied) {
    engine::Engine engine;
    engine.log().setEcho(false);
    auto store = engine::KeyValueStore::inMemory(engine.log());
    struct Case {
        const char* what;
        int32_t music, sound, soundOn, camera, touch;
        PlayerSettings expected;
    };
    // A missing key reads as its default; out-of-range values are brought into range.
    const Case cases[] = {
        {"in range", 30, 70, 0, 150, 1, {30, 70, false, 150, true}},
        {"out of range", -5, 400, 7, 5, 0, {0, 100, true, PlayerSettings::MinSensitivity, false}},
        {"too sensitive", 100, 0, 1, 9999, 1, {100, 0, true, PlayerSettings::MaxSensitivity, true}},
    };
    EXPECT_EQ(PlayerSettings{}, PlayerSettings::read(*store, false));
    // The second argument is the touch default used when the key is missing, so an empty store
    // gives true here and false on the line before.
    EXPECT_TRUE(PlayerSettings::read(*store, true).touchControls);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->setInt(Keys::MusicVolume, c.music);
        store->setInt(Keys::SoundVolume, c.sound);
        store->setInt(Keys::SoundOn, c.soundOn);
        store->setInt(Keys::CameraSensitivity, c.camera);
        store->setInt(Keys::TouchControls, c.touch);
        // The default passed is the opposite of the stored touch value. If read preferred the
        // default over the key, the touch comparison would fail in each case.
        PlayerSettings s = PlayerSettings::read(*store, !c.touch);
        EXPECT_EQ(c.expected, s);
        // The scale is the clamped percentage over 100: a stored 150 gives 1.5, and a stored 9999
        // gives MaxSensitivity / 100.
        EXPECT_FLOAT_EQ(static_cast<float>(c.expected.cameraSensitivity) / 100,
                        PlayerSettings::cameraSensitivityScale(*store));
        s.apply(engine);
        auto& audio = engine.get<engine::Audio>();
        EXPECT_FLOAT_EQ(static_cast<float>(c.expected.musicVolume) / 100,
                        audio.groupVolume(engine::Audio::Group::Music));
        EXPECT_FLOAT_EQ(static_cast<float>(c.expected.soundVolume) / 100,
                        audio.groupVolume(engine::Audio::Group::Sound));
        // Sound off silences the listener and leaves the group volumes alone: in the first case
        // music stays at 0.3 while the listener is at 0.
        EXPECT_FLOAT_EQ(c.expected.soundOn ? 1.0f : 0.0f, audio.listenerVolume());
        EXPECT_EQ(c.expected.touchControls, engine.get<engine::Input>().mobile());
    }
    // A step stays within range; an unknown name changes nothing.
    PlayerSettings s;
    s.musicVolume = 95;
    // A step of 10 from 95 would reach 105, so it stops at 100.
    EXPECT_TRUE(s.step("Music", +1));
    EXPECT_EQ(100, s.musicVolume);
    s.cameraSensitivity = PlayerSettings::MinSensitivity;
    // The result tells whether the name is known, not whether the value moved: at the minimum a
    // step down changes nothing and still returns true.
    EXPECT_TRUE(s.step("Camera", -1));
    EXPECT_EQ(PlayerSettings::MinSensitivity, s.cameraSensitivity);
    const PlayerSettings before = s;
    EXPECT_FALSE(s.step("Brightness", +1));
    EXPECT_EQ(before, s);
}

} // namespace
} // namespace game
