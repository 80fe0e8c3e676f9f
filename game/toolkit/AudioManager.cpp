#include "game/toolkit/AudioManager.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"

namespace game {

void AudioManager::registerType(engine::TypeRegistry& r) {
    registerTick(r.add<AudioManager>("AudioManager")
                     .field<bool>("InitFromGameManager", &AudioManager::InitFromGameManager)
                     .op("Init", &AudioManager::Init));
}

void AudioManager::Init() {
    gameManager = GameManager::Instance();
}

void AudioManager::TickUpdate() {}

} // namespace game
