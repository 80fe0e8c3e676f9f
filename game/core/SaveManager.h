#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/Manager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class Text;
class TypeRegistry;
} // namespace engine

namespace game {

// The player's cash and the index of the level to play, both read from and
// written to the key-value store at once, and the cash labels of the scene.
class SaveManager : public Manager<SaveManager, SelfInit::Never> {
public:
    std::vector<engine::Ref<engine::Text>> Cashtxt;
    // Played (through this object's AudioSource) when cash is credited by AddCash.
    std::shared_ptr<engine::AudioClip> CashSound;

    static void registerType(engine::TypeRegistry& r);

    void Init();
    // The saved level index ("Activity").
    int32_t Activity() const;
    void Activity(int32_t value);
    // The stored cash. Assigning adds: Cash(50) raises the cash by 50.
    int32_t Cash() const;
    void Cash(int32_t amount);
    void AddCash(int32_t cash);
    bool HaveCash(int32_t cost) const;
    void UpdateCashText();
};

} // namespace game
