#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class TypeRegistry;
} // namespace engine

namespace game {

// Lock overlays of a list of level entries, and the developer reset of the
// whole store (the K key).
class LevelLockUnlock : public engine::Component {
public:
    // Its children, in order, are the level entries 0, 1, 2, ...
    engine::Ref<engine::GameObject> levelContainer;
    // Filled from the container's children at start; child 0 of each entry is its lock overlay.
    std::vector<engine::Ref<engine::GameObject>> levels = std::vector<engine::Ref<engine::GameObject>>(8);

    void onEnable() override;
    void start() override;
    void update() override;

    void LockUnlockLevel(int32_t index);

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
