#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by components that want pointer-down notifications from the
// EventSystem; the nearest handler at or above the element that was hit gets it.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(const PointerEvent& event) = 0;
};

} // namespace engine
