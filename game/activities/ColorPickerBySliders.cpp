/*
 * Rebuilds a colour from three slider values on each update and registers the colour and the
 * slider references by name.
 */
#include "game/activities/ColorPickerBySliders.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

void ColorPickerBySliders::update() {
    // An unassigned slider counts as 0, so red alone at 0.5 gives (0.5, 0, 0, 1).
    auto channel = [](const engine::Ref<engine::Slider>& s) { return s ? s->value() : 0.0f; };
    color = {channel(redSlider), channel(greenSlider), channel(blueSlider), 1};
}

void ColorPickerBySliders::registerType(engine::TypeRegistry& registry) {
    registry.add<ColorPickerBySliders>("ColorPickerBySliders")
        .field("color", &ColorPickerBySliders::color)
        .field("redSlider", &ColorPickerBySliders::redSlider)
        .field("greenSlider", &ColorPickerBySliders::greenSlider)
        .field("blueSlider", &ColorPickerBySliders::blueSlider);
}

} // namespace game
