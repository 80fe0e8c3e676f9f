#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Covers the game with the no-connection alert whenever the device reports no
// internet, frame by frame.
class internetChecker : public engine::Component {
public:
    engine::Ref<engine::GameObject> AlertCanvas;

    void update() override;
    void Quit();

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
