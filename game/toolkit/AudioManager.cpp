/*
 * Plays one assigned clip through one assigned source on request, and holds a reference to the
 * game manager that is filled in by Init.
 */
#include "game/toolkit/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"

namespace game {

void AudioManager::registerType(engine::TypeRegistry& r) {
    registerTick(r.add<AudioManager>("AudioManager")
                     .field<bool>("InitFromGameManager", &AudioManager::InitFromGameManager)
                     .field("_audioSource", &AudioManager::_audioSource)
                     .field("MagicSpell", &AudioManager::MagicSpell)
                     .op("Init", &AudioManager::Init)
                     .op("MagicSpellsfx", &AudioManager::MagicSpellsfx));
}

void AudioManager::Init() {
    // Taken when Init runs, so it refers to whichever instance exists then and is not looked up
    // again here.
    gameManager = GameManager::Instance();
}

void AudioManager::TickUpdate() {}

void AudioManager::MagicSpellsfx() {
    _audioSource->playOneShot(MagicSpell);
}

} // namespace game
