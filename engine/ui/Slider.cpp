/*
 * Keeps a slider's value inside its range and mirrors it in the fill rectangle's anchors. Reads
 * clamp as well as writes, because registered data can fill value_ without going through setValue.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::value() const {
    // Ordering the bounds allows a reversed range; std::clamp requires lo <= hi.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through std::clamp unchanged.
    if (std::isnan(value_)) return lo;
    return std::clamp(value_, lo, hi);
}

void Slider::setValue(float v) {
    float before = value();
    value_ = v;
    value_ = value();
    applyToFill();
    // Compares clamped values: at 1 in the range 0 to 1, setting 5 stores 1 and raises no event.
    // The fill is already updated when listeners run.
    if (value_ != before) onValueChanged.invoke();
}

float Slider::normalizedValue() const {
    // A reversed range works too: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
    float span = maxValue - minValue;
    if (span == 0) return 0;
    return std::clamp((value() - minValue) / span, 0.0f, 1.0f);
}

Image* Slider::layoutFillImage() const {
    const auto& children = gameObject().children();
    if (children.size() < 2 || children[1]->children().empty()) return nullptr;
    return children[1]->children()[0]->getComponent<Image>();
}

void Slider::applyToFill() {
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = normalizedValue();
    }
}

void Slider::registerType(TypeRegistry& registry) {
    registry.add<Slider, Selectable>("Slider")
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value_)
        .field("fillRect", &Slider::fillRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .op<float>("setValue", &Slider::setValue);
}

} // namespace engine
