#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {
class Collider;
}

namespace game {

// What the three trigger-volume components share: the tags of the colliders
// that count, and the matching rule. Every entry of TriggerTags equal to the
// tag of the collider's own object runs the reaction once, so a tag listed
// twice runs it twice; a collider on a child object counts only through the
// child's own tag.
class TriggerVolume : public engine::Component {
public:
    std::vector<std::string> TriggerTags{"Player"};

    // Whether `other`'s object carries `tag`.
    bool CheckTags(const engine::Collider& other, const std::string& tag) const;

protected:
    // Runs `reaction` once per matching entry. The collider may be destroyed by
    // a reaction; the walk stops then.
    template <class F> void forEachMatch(engine::Collider& other, F&& reaction);
};

} // namespace game

#include "engine/physics/Collider.h"

template <class F> void game::TriggerVolume::forEachMatch(engine::Collider& other, F&& reaction) {
    engine::Ref<engine::Collider> alive(&other);
    // A copy: a reaction may change the list.
    const std::vector<std::string> tags = TriggerTags;
    for (const std::string& tag : tags) {
        if (!alive) return;
        if (CheckTags(*alive, tag)) reaction(*alive);
    }
}
