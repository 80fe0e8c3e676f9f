#pragma once

#include <cstdint>
#include <string_view>

namespace engine {
class Engine;
class KeyValueStore;
} // namespace engine

namespace game {

// The player's settings as the store keeps them (whole numbers under game::Keys), and
// what they change in the running engine: the music and sound volumes and sound on or
// off in the audio, the on-screen touch controls in the input; the camera rig reads its
// look sensitivity from the store itself each frame. A setting never changed reads as its default; a stored
// value out of range is brought into it.
struct PlayerSettings {
    static constexpr int32_t MinVolume = 0, MaxVolume = 100;
    static constexpr int32_t MinSensitivity = 20, MaxSensitivity = 200;
    static constexpr int32_t Step = 10;

    int32_t musicVolume = 80;
    int32_t soundVolume = 100;
    bool soundOn = true;
    int32_t cameraSensitivity = 100;
    bool touchControls = false;

    // `touchByDefault`: the touch controls' setting before the player chose (on for a phone).
    static PlayerSettings read(const engine::KeyValueStore& store, bool touchByDefault);
    // Writes the settings that differ from what the store holds.
    void write(engine::KeyValueStore& store) const;
    void apply(engine::Engine& engine) const;
    // The look sensitivity as a factor of the rig's own (1 until the player changes it).
    static float cameraSensitivityScale(const engine::KeyValueStore& store);

    // One Step up (+1) or down (-1) of the named stepped setting ("Music", "Sound",
    // "Camera"), kept in its range; false for another name.
    bool step(std::string_view name, int direction);
    // The stepped setting's value; -1 for an unknown name.
    int32_t value(std::string_view name) const;

    bool operator==(const PlayerSettings&) const = default;
};

} // namespace game
