#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

// The driver figures in the car, one per selectable character, in the order
// of the game manager's player models; the stored character's figure shows.
class CarCharacters : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> PlayerMeshes;

    // Shows the driver figure of the stored character and hides the others.
    void ChangePlayer();

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
