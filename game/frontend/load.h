#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Closes its own object 4 seconds (game time) after it starts.
class load : public engine::Component {
public:
    void start() override;
    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Routine CloseLater();
};

} // namespace game
