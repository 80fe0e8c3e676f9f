#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>

namespace engine {
class TypeRegistry;
class Text;
} // namespace engine

namespace game {

// HUD item counter: counts collected items and shows the follow-up object once
// the required number is reached.
class TaskManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> Task;
    int32_t TaskDone = 0;
    int32_t RequiredTask = 0;
    engine::Ref<engine::Text> Items;

    void update() override;

    void CurrentProgress();
    void UpdateText();

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
