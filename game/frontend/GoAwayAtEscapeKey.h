#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Closes its own object when the back key (escape) is released.
class GoAwayAtEscapeKey : public engine::Component {
public:
    void update() override;
    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
