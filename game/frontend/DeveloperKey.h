#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class TypeRegistry;
}

namespace game {

// A developer's key: each release of Key shows or hides Target (the ad test panels
// on the level selection, say), the way F3 and F4 show the engine's overlays.
class DeveloperKey : public engine::Component {
public:
    std::string Key;
    engine::Ref<engine::GameObject> Target;

    void update() override;
    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
