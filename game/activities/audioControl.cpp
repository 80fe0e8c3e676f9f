/*
 * Keeps its object across scene loads and mutes the object's audio source according to the active
 * scene's build index.
 */
#include "game/activities/audioControl.h"

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void audioControl::start() {
    aud = engine::Ref<engine::AudioSource>(getComponent<engine::AudioSource>());
    world().keepAcrossLoads(&gameObject());
}

void audioControl::update() {
    // Set afresh on every update, so index 3 mutes and a return to 2 unmutes.
    if (aud) aud->mute = world().scenes().activeScene().buildIndex > LastAudibleBuildIndex;
}

void audioControl::registerType(engine::TypeRegistry& registry) {
    registry.add<audioControl>("audioControl");
}

} // namespace game
