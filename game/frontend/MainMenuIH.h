#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// The main menu's in-house rating prompt.
class MainMenuIH : public engine::Component {
public:
    void ShowRNow();
    void onDisable() override;

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
