/*
 * Keeps the player's cash and level index in the key-value store and shows the cash in the scene's
 * labels. No copy is held here, so a read returns what the store has at that moment. A credit goes
 * from AddCash to the adding overload of Cash, which stores the sum and redraws the labels, and
 * AddCash then plays the sound. Init draws the stored balance before anything changes it.
 */
#include "game/core/SaveManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"

#include <limits>
#include <string>

namespace game {

void SaveManager::registerType(engine::TypeRegistry& r) {
    r.add<SaveManager>("SaveManager")
        .field<bool>("InitFromGameManager", &SaveManager::InitFromGameManager)
        .field("Cashtxt", &SaveManager::Cashtxt)
        .field("CashSound", &SaveManager::CashSound)
        .op("Init", &SaveManager::Init)
        .op<int32_t>("AddCash", &SaveManager::AddCash)
        .op("UpdateCashText", &SaveManager::UpdateCashText);
}

void SaveManager::Init() {
    UpdateCashText();
}

int32_t SaveManager::Activity() const {
    return Util::Store().getInt(Keys::Activity);
}

void SaveManager::Activity(int32_t value) {
    Util::Store().setInt(Keys::Activity, value);
}

int32_t SaveManager::Cash() const {
    return Util::Store().getInt(Keys::Cash);
}

void SaveManager::Cash(int32_t amount) {
    auto& store = Util::Store();
    // Summed in 64 bits so that the range test sees the true result: 2147483600 + 100 gives
    // 2147483700, above 2147483647, and the latter is stored. A negative amount takes cash away.
    int64_t sum = int64_t{store.getInt(Keys::Cash)} + amount;
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    if (sum < low || sum > high) {
        // Wrapping around would turn a fortune into a debt; hold at the limit.
        log().warning("SaveManager: cash would leave the 32-bit range; kept at the limit", &gameObject());
        sum = sum < low ? low : high;
    }
    store.setInt(Keys::Cash, static_cast<int32_t>(sum));
    UpdateCashText();
}

void SaveManager::AddCash(int32_t cash) {
    Cash(cash);
    // A zero or negative amount is applied silently, as is a credit without an AudioSource or a
    // clip.
    if (auto* source = getComponent<engine::AudioSource>(); source && cash > 0 && CashSound)
        source->playOneShot(CashSound);
}

bool SaveManager::HaveCash(int32_t cost) const {
    // Having exactly the cost is enough.
    return Cash() >= cost;
}

void SaveManager::UpdateCashText() {
    for (size_t i = 0; i < Cashtxt.size(); ++i) {
        engine::Text* label = Cashtxt[i].get();
        if (!label) {
            log().warning("SaveManager on " + gameObject().path() + ": Cashtxt[" + std::to_string(i) +
                              "] is not set or was destroyed",
                          &gameObject());
            // One missing label must not keep the later ones from being updated.
            continue;
        }
        label->setText("$" + std::to_string(Cash()));
    }
}

} // namespace game
