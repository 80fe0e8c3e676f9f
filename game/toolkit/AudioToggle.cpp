#include "game/toolkit/AudioToggle.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/Sprite.h"
#include "engine/ui/Image.h"

namespace game {

void AudioToggle::Toggle() {
    engine::Image* image = ToggleButton ? ToggleButton->getComponent<engine::Image>() : nullptr;
    size_t shown = soundToggle ? 1 : 0;
    if (image && shown < ToggleButtonSprite.size()) image->sprite = ToggleButtonSprite[shown];
    engine().get<engine::Audio>().setListenerVolume(soundToggle ? 0.0f : 1.0f);
    soundToggle = !soundToggle;
    if (engine::GameObject* music = world().findWithTag("BGM"))
        if (auto* source = music->getComponent<engine::AudioSource>()) source->mute = true;
}

void AudioToggle::registerType(engine::TypeRegistry& registry) {
    registry.add<AudioToggle>("AudioToggle")
        .field("ToggleButton", &AudioToggle::ToggleButton)
        .field("ToggleButtonSprite", &AudioToggle::ToggleButtonSprite)
        .op("Toggle", &AudioToggle::Toggle);
}

} // namespace game
