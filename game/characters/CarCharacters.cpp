/*
 * Shows one driver figure out of a list: it hides them all, reads the stored character index, then
 * activates the figure in that slot. An empty list is left alone without an error, while an index
 * the list cannot serve is logged and leaves the car with no figure showing.
 */
#include "game/characters/CarCharacters.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"

#include <string>

namespace game {

void CarCharacters::registerType(engine::TypeRegistry& registry) {
    registry.add<CarCharacters>("CarCharacters")
        .field("PlayerMeshes", &CarCharacters::PlayerMeshes)
        .op("ChangePlayer", &CarCharacters::ChangePlayer);
}

void CarCharacters::ChangePlayer() {
    if (PlayerMeshes.empty()) return;
    for (auto& figure : PlayerMeshes)
        if (figure) figure->setActive(false);
    int32_t index = Util::Store().getInt(Keys::CurrentPlayer);
    // A negative index wraps to a huge slot here, which the checks below reject before it is used.
    auto slot = static_cast<size_t>(index);
    // A list without a figure for every character is a content error: say so
    // rather than read past its end.
    if (index < 0 || slot >= PlayerMeshes.size() || !PlayerMeshes[slot]) {
        log().error("CarCharacters: no driver figure for character " + std::to_string(index) +
                        "; the list holds " + std::to_string(PlayerMeshes.size()),
                    &gameObject());
        return;
    }
    PlayerMeshes[slot]->setActive(true);
}

} // namespace game
