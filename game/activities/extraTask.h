#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"

#include <cstdint>

namespace engine {
class TypeRegistry;
}

namespace game {

// Counts tasks down; in the first frame with none left it fires onComplete and
// re-arms at 1, so each further taskDone() fires it again a frame later.
class extraTask : public engine::Component {
public:
    int32_t numberOfTasks = 0;
    engine::EventList onComplete;

    void update() override;
    void taskDone();

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
