#pragma once

#include "engine/core/Object.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Image;
class RectTransform;
class TypeRegistry;

// A bar showing a value between minValue and maxValue. The fill rectangle, when
// set, is stretched from the left edge to the value's fraction of the width.
class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    Ref<RectTransform> fillRect;
    EventList onValueChanged;

    // Always within the range, whatever was set (data may hold anything).
    float value() const;
    // Clamps to the range; runs onValueChanged when the value changed.
    void setValue(float value);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;

    // The image of the usual slider layout (background, fill area > fill,
    // handle area > handle): the image on the first child of the second child.
    // Null when the slider is not built that way.
    Image* layoutFillImage() const;

    void awake() override { applyToFill(); }

    static void registerType(TypeRegistry& registry);

private:
    void applyToFill();
    float value_ = 0;
};

} // namespace engine
