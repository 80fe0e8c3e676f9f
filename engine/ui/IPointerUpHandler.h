#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by components that want pointer-up notifications from the
// EventSystem; the nearest handler at or above the element that was hit gets it.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(const PointerEvent& event) = 0;
};

} // namespace engine
