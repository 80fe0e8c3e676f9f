/*
 * Keeps the player's settings between the key-value store and the running engine. read fills an
 * object from the store, step changes it in memory, write saves it and apply passes it to audio
 * and input. The last two are independent, so a change is neither heard nor kept until each is
 * called.
 */
#include "game/core/PlayerSettings.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"

#include <algorithm>

namespace game {

namespace {

// hasKey is asked first because a missing key reads as 0, which would pass for a stored 0. A
// stored value outside the range is pulled to the nearer bound.
int32_t stored(const engine::KeyValueStore& store, std::string_view key, int32_t fallback, int32_t lo,
               int32_t hi) {
    return store.hasKey(key) ? std::clamp(store.getInt(key), lo, hi) : fallback;
}

bool storedFlag(const engine::KeyValueStore& store, std::string_view key, bool fallback) {
    return store.hasKey(key) ? store.getInt(key) != 0 : fallback;
}

// Equal values are not written again. The hasKey test matters for 0: a missing key also reads as
// 0, so without it a first 0 would not be saved.
void keep(engine::KeyValueStore& store, std::string_view key, int32_t value) {
    if (!store.hasKey(key) || store.getInt(key) != value) store.setInt(key, value);
}

} // namespace

PlayerSettings PlayerSettings::read(const engine::KeyValueStore& store, bool touchByDefault) {
    PlayerSettings s;
    s.musicVolume = stored(store, Keys::MusicVolume, s.musicVolume, MinVolume, MaxVolume);
    s.soundVolume = stored(store, Keys::SoundVolume, s.soundVolume, MinVolume, MaxVolume);
    s.soundOn = storedFlag(store, Keys::SoundOn, s.soundOn);
    s.cameraSensitivity =
        stored(store, Keys::CameraSensitivity, s.cameraSensitivity, MinSensitivity, MaxSensitivity);
    s.touchControls = storedFlag(store, Keys::TouchControls, touchByDefault);
    return s;
}

void PlayerSettings::write(engine::KeyValueStore& store) const {
    keep(store, Keys::MusicVolume, musicVolume);
    keep(store, Keys::SoundVolume, soundVolume);
    keep(store, Keys::SoundOn, soundOn ? 1 : 0);
    keep(store, Keys::CameraSensitivity, cameraSensitivity);
    keep(store, Keys::TouchControls, touchControls ? 1 : 0);
}

// Percent becomes a fraction, so 75 gives 0.75. Sound off silences the listener and leaves both
// group volumes as set.
void PlayerSettings::apply(engine::Engine& engine) const {
    engine::Audio& audio = engine.get<engine::Audio>();
    audio.setGroupVolume(engine::Audio::Group::Music, static_cast<float>(musicVolume) / 100.0f);
    audio.setGroupVolume(engine::Audio::Group::Sound, static_cast<float>(soundVolume) / 100.0f);
    audio.setListenerVolume(soundOn ? 1.0f : 0.0f);
    engine.get<engine::Input>().setMobile(touchControls);
}

// Reads one key without building a whole settings object; with nothing stored the scale is 100 /
// 100 = 1.
float PlayerSettings::cameraSensitivityScale(const engine::KeyValueStore& store) {
    return static_cast<float>(stored(store, Keys::CameraSensitivity, 100, MinSensitivity, MaxSensitivity)) /
           100.0f;
}

// A value already at its bound stays there and the call still returns true; false means the name
// is unknown.
bool PlayerSettings::step(std::string_view name, int direction) {
    auto move = [&](int32_t& v, int32_t lo, int32_t hi) { v = std::clamp(v + direction * Step, lo, hi); };
    if (name == "Music")
        move(musicVolume, MinVolume, MaxVolume);
    else if (name == "Sound")
        move(soundVolume, MinVolume, MaxVolume);
    else if (name == "Camera")
        move(cameraSensitivity, MinSensitivity, MaxSensitivity);
    else
        return false;
    return true;
}

int32_t PlayerSettings::value(std::string_view name) const {
    if (name == "Music") return musicVolume;
    if (name == "Sound") return soundVolume;
    if (name == "Camera") return cameraSensitivity;
    return -1;
}

} // namespace game
