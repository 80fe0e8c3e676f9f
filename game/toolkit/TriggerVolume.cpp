/*
 * Supplies the single tag test that forEachMatch runs for each listed tag.
 */
#include "game/toolkit/TriggerVolume.h"

#include "engine/core/GameObject.h"

namespace game {

bool TriggerVolume::CheckTags(const engine::Collider& other, const std::string& tag) const {
    return other.gameObject().compareTag(tag);
}

} // namespace game
