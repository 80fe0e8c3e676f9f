#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Switches the large scene parts on when the scene starts, so they can be
// kept off while the scene is edited and loaded.
class CityActivator : public engine::Component {
public:
    engine::Ref<engine::GameObject> city;
    engine::Ref<engine::GameObject> NonStaticObjects;

    void start() override;

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
