#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Closes its own object when a back key (escape, the phone's back button) is released.
class GoAwayAtEscapeKey : public engine::Component {
public:
    void update() override;
    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
