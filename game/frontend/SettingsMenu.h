#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/PlayerSettings.h"

#include <string>

namespace engine {
class Slider;
class Text;
class TypeRegistry;
} // namespace engine

namespace game {

// The settings page of a menu, and the settings kept in the store. On the menu's
// always-active root: at the scene's start it reads the store and applies the settings
// (so a scene without the page still plays at the player's volumes); the page's
// buttons step the music and sound volumes and the camera's sensitivity (Raise, Lower
// with "Music", "Sound" or "Camera") and switch the touch controls. Sound on and off
// is the page's AudioToggle: this component follows the audio's listener volume and
// keeps what it sees. Every change is written to the store at once and shown on the
// page's bars and labels.
class SettingsMenu : public engine::Component {
public:
    engine::Ref<engine::Slider> MusicBar;
    engine::Ref<engine::Slider> SoundBar;
    engine::Ref<engine::Slider> CameraBar;
    engine::Ref<engine::Text> MusicLabel;
    engine::Ref<engine::Text> SoundLabel;
    engine::Ref<engine::Text> CameraLabel;
    engine::Ref<engine::Text> SoundOnLabel;
    engine::Ref<engine::Text> TouchLabel;

    void Raise(std::string setting);
    void Lower(std::string setting);
    void ToggleTouch();

    const PlayerSettings& settings() const { return settings_; }

    void awake() override;
    void update() override;

    static void registerType(engine::TypeRegistry& registry);

private:
    void change(const std::string& setting, int direction);
    void reread();
    void keep();
    void show();
    PlayerSettings settings_;
};

} // namespace game
