#include "game/toolkit/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"

namespace game {

void AudioManager::registerType(engine::TypeRegistry& r) {
    r.add<AudioManager>("AudioManager")
        .field("InitFromGameManager", &AudioManager::InitFromGameManager)
        .field("_audioSource", &AudioManager::_audioSource)
        .field("MagicSpell", &AudioManager::MagicSpell)
        .op("Init", &AudioManager::Init)
        .op("AddUpdate", &AudioManager::AddUpdate)
        .op("RemoveUpdate", &AudioManager::RemoveUpdate)
        .op("TickUpdate", &AudioManager::TickUpdate)
        .op("MagicSpellsfx", &AudioManager::MagicSpellsfx);
}

void AudioManager::awake() {
    claim(this);
    GameManager::EnlistInit<&AudioManager::Init>(this);
}

void AudioManager::start() {
    if (!InitFromGameManager) Init();
}

void AudioManager::onEnable() {
    AddUpdate();
}

void AudioManager::onDisable() {
    RemoveUpdate();
}

void AudioManager::Init() {
    gameManager = GameManager::Instance();
}

void AudioManager::AddUpdate() {
    GameManager::JoinUpdate(CallbackList::bind<&AudioManager::TickUpdate>(this));
}

void AudioManager::RemoveUpdate() {
    GameManager::LeaveUpdate(CallbackList::bind<&AudioManager::TickUpdate>(this));
}

void AudioManager::TickUpdate() {}

void AudioManager::MagicSpellsfx() {
    _audioSource->playOneShot(MagicSpell);
}

} // namespace game
