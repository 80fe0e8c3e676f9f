/*
 * Keeps settings_ as a working copy between the store, the engine and the page. Each change runs
 * in the same order: reread the store, alter the copy, apply it to the engine, write it back,
 * redraw. update handles the one value that is changed elsewhere, sound on or off, by comparing
 * the copy with the listener volume every frame.
 */
#include "game/frontend/SettingsMenu.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Util.h"

namespace game {

void SettingsMenu::registerType(engine::TypeRegistry& r) {
    r.add<SettingsMenu>("SettingsMenu")
        .field("MusicBar", &SettingsMenu::MusicBar)
        .field("SoundBar", &SettingsMenu::SoundBar)
        .field("CameraBar", &SettingsMenu::CameraBar)
        .field("MusicLabel", &SettingsMenu::MusicLabel)
        .field("SoundLabel", &SettingsMenu::SoundLabel)
        .field("CameraLabel", &SettingsMenu::CameraLabel)
        .field("SoundOnLabel", &SettingsMenu::SoundOnLabel)
        .field("TouchLabel", &SettingsMenu::TouchLabel)
        .op<std::string>("Raise", &SettingsMenu::Raise)
        .op<std::string>("Lower", &SettingsMenu::Lower)
        .op("ToggleTouch", &SettingsMenu::ToggleTouch);
}

void SettingsMenu::awake() {
    settings_ = PlayerSettings::read(Util::Store(), engine().get<engine::Device>().isMobile());
    // Applied even when the bars and labels are unset, since show skips the missing ones.
    settings_.apply(engine());
    show();
}

void SettingsMenu::reread() {
    // Another page (the kept music object's, say) may have changed the store since; sound on
    // or off is what the audio has now, which the store learns at this page's next update.
    settings_ = PlayerSettings::read(Util::Store(), engine().get<engine::Device>().isMobile());
    // Replaces the stored flag with the live one, so that the write which follows cannot bring
    // back an outdated on or off.
    settings_.soundOn = engine().get<engine::Audio>().listenerVolume() > 0;
}

void SettingsMenu::update() {
    // Sound on and off is switched by the page's AudioToggle, through the listener volume.
    bool soundOn = engine().get<engine::Audio>().listenerVolume() > 0;
    // After one pass through the lines below, the copy agrees with the audio again, so the store
    // is written once per switch and not every frame.
    if (soundOn == settings_.soundOn) return;
    // keep writes the whole copy, so the other values are refreshed first; without this, a volume
    // changed by another page would be overwritten with the old one.
    reread();
    keep();
    show();
}

void SettingsMenu::Raise(std::string setting) {
    change(setting, +1);
}

void SettingsMenu::Lower(std::string setting) {
    change(setting, -1);
}

void SettingsMenu::change(const std::string& setting, int direction) {
    reread();
    // An unknown name makes step return false; the call then ends with an error in the log, before
    // anything is applied or stored.
    if (!settings_.step(setting, direction)) {
        log().error("SettingsMenu: no setting \"" + setting + "\" (Music, Sound or Camera)", &gameObject());
        return;
    }
    settings_.apply(engine());
    keep();
    show();
}

void SettingsMenu::ToggleTouch() {
    // The flip starts from the stored value, not from what this page last showed.
    reread();
    settings_.touchControls = !settings_.touchControls;
    settings_.apply(engine());
    keep();
    show();
}

void SettingsMenu::keep() {
    settings_.write(Util::Store());
}

void SettingsMenu::show() {
    auto bar = [](engine::Slider* slider, int32_t value, int32_t lo, int32_t hi) {
        if (!slider) return;
        // The range comes from the PlayerSettings limits, not from the scene, so a bar follows
        // when those constants change.
        slider->minValue = static_cast<float>(lo);
        slider->maxValue = static_cast<float>(hi);
        slider->setValue(static_cast<float>(value));
    };
    auto label = [](engine::Text* text, std::string line) {
        if (text) text->text = std::move(line);
    };
    using S = PlayerSettings;
    bar(MusicBar.get(), settings_.musicVolume, S::MinVolume, S::MaxVolume);
    bar(SoundBar.get(), settings_.soundVolume, S::MinVolume, S::MaxVolume);
    bar(CameraBar.get(), settings_.cameraSensitivity, S::MinSensitivity, S::MaxSensitivity);
    label(MusicLabel.get(), "Music " + std::to_string(settings_.musicVolume) + "%");
    label(SoundLabel.get(), "Sounds " + std::to_string(settings_.soundVolume) + "%");
    label(CameraLabel.get(), "Camera speed " + std::to_string(settings_.cameraSensitivity) + "%");
    label(SoundOnLabel.get(), settings_.soundOn ? "Sound: on" : "Sound: off");
    label(TouchLabel.get(), settings_.touchControls ? "Touch controls: on" : "Touch controls: off");
}

} // namespace game
