#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Slider.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// A colour made every frame from three sliders (red, green, blue), opaque.
class ColorPickerBySliders : public engine::Component {
public:
    engine::Color color = engine::Color::white();
    engine::Ref<engine::Slider> redSlider;
    engine::Ref<engine::Slider> greenSlider;
    engine::Ref<engine::Slider> blueSlider;

    void update() override;

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
