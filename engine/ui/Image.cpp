/*
 * Keeps a UI image's fill amount usable and gives the type registry the image's fields and fill
 * method names.
 */
#include "engine/ui/Image.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::vector<std::pair<std::string, int>> EnumNames<FillMethod>::get() {
    return {{"Simple", static_cast<int>(FillMethod::Simple)},
            {"Horizontal", static_cast<int>(FillMethod::Horizontal)},
            {"Vertical", static_cast<int>(FillMethod::Vertical)}};
}

// Clamps on reading too, because registration binds fillAmount_ itself and a value stored that way
// skips setFillAmount: 1.7 reads as 1. NaN needs its own test, since std::clamp would pass it
// through.
float Image::fillAmount() const {
    return std::isnan(fillAmount_) ? 0.0f : std::clamp(fillAmount_, 0.0f, 1.0f);
}

void Image::setFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::registerType(TypeRegistry& registry) {
    registry.add<Image>("Image")
        .field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount_)
        .field("raycastTarget", &Image::raycastTarget);
}

} // namespace engine
