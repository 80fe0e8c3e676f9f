/*
 * Crops the screen rectangle and the texture rectangle by the same fraction, so a partial fill
 * cuts the image instead of squeezing it.
 */
#include "engine/render/ImageFill.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

ImageFillCrop ImageFill::crop(Rect rect, float fillAmount, FillMethod method) {
    float f = std::isnan(fillAmount) ? 0.0f : mathf::clamp01(fillAmount);
    switch (method) {
    case FillMethod::Horizontal:
        return {{rect.x, rect.y, rect.w * f, rect.h}, {0, 0, f, 1}};
    case FillMethod::Vertical:
        // With y = 10, h = 100 and f = 0.25, the strip starts at 85 and is 25 high, showing v from
        // 0.75 to 1.
        return {{rect.x, rect.y + rect.h * (1 - f), rect.w, rect.h * f}, {0, 1 - f, 1, f}};
    case FillMethod::Simple:
        break;
    }
    return {rect, {0, 0, 1, 1}};
}

} // namespace engine
