#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"

#include <vector>

namespace engine {
class TypeRegistry;
class MeshRenderer;
} // namespace engine

namespace game {

// Runs alternating colour waves along a row of lights: a clearing wave walks
// the row one light per `Speed` seconds, and on reaching `NextRound` it
// launches a filling wave from the start, which in turn launches the next
// clearing wave, so bands of cleared and filled lights chase along the row.
class Trail : public engine::Component {
public:
    // The lights of the object and its active children, the object's own first,
    // then the children depth first; filled at start.
    std::vector<engine::Ref<engine::MeshRenderer>> Pair;
    engine::Color MainColor = engine::Color::white();
    engine::Color Alpha = engine::Color::clear();
    float Speed = 0.5f;
    int32_t NextRound = 8;

    void start() override;

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Routine wave(bool filling, float delay);
};

} // namespace game
