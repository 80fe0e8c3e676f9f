#include "game/toolkit/AudioToggle.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/Sprite.h"
#include "engine/ui/Image.h"

namespace game {

void AudioToggle::start() {
    // Sound may have been switched off in an earlier scene: the button starts as the sound is.
    soundToggle = engine().get<engine::Audio>().listenerVolume() > 0;
    showSprite();
}

void AudioToggle::showSprite() {
    engine::Image* image = ToggleButton ? ToggleButton->getComponent<engine::Image>() : nullptr;
    size_t shown = soundToggle ? 0 : 1;
    if (image && shown < ToggleButtonSprite.size()) image->sprite = ToggleButtonSprite[shown];
}

void AudioToggle::Toggle() {
    // From the sound as it is: a press in the frame the button appears, before its start, counts.
    soundToggle = !(engine().get<engine::Audio>().listenerVolume() > 0);
    showSprite();
    engine().get<engine::Audio>().setListenerVolume(soundToggle ? 1.0f : 0.0f);
    if (engine::GameObject* music = world().findWithTag("BGM"))
        if (auto* source = music->getComponent<engine::AudioSource>()) source->mute = !soundToggle;
}

void AudioToggle::registerType(engine::TypeRegistry& registry) {
    registry.add<AudioToggle>("AudioToggle")
        .field("ToggleButton", &AudioToggle::ToggleButton)
        .field("ToggleButtonSprite", &AudioToggle::ToggleButtonSprite)
        .op("Toggle", &AudioToggle::Toggle);
}

} // namespace game
