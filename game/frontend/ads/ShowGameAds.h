#pragma once

#include "engine/core/Component.h"
#include "engine/ui/ScreenGui.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// A test panel of screen buttons for the ad dispatcher's entry operations.
class ShowGameAds : public engine::Component, public engine::IScreenGui {
public:
    void awake() override;
    void onGui(engine::ScreenGui& gui) override;
    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
