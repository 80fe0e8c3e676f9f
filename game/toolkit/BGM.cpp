/*
 * Keeps the music object alive across scene loads and starts its clip on request, through the
 * AudioSource on the same object.
 */
#include "game/toolkit/BGM.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void BGM::awake() {
    world().keepAcrossLoads(&gameObject());
}

void BGM::PlayAudio() {
    auto* source = getComponent<engine::AudioSource>();
    if (!source) {
        log().warning("BGM: no AudioSource on " + gameObject().path() + " to play the music", &gameObject());
        return;
    }
    // AudioToggle sets mute on the music object's source, so without this the clip would run
    // unheard.
    source->mute = false;
    source->clip = MainMenuBGM;
    source->play();
    log().info("playing");
}

void BGM::registerType(engine::TypeRegistry& registry) {
    registry.add<BGM>("BGM").field("MainMenuBGM", &BGM::MainMenuBGM).op("PlayAudio", &BGM::PlayAudio);
}

} // namespace game
