#pragma once

#include "engine/core/Component.h"
#include "engine/ui/ScreenGui.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// A test panel of screen buttons that request each kind of ad from each network
// directly and log an analytics screen for it.
class ShowIndieAds : public engine::Component, public engine::IScreenGui {
public:
    void awake() override;
    void onGui(engine::ScreenGui& gui) override;
    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
