#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by components that want clicks (down and up on the same element) from the
// EventSystem; the nearest handler at or above the element that was hit gets it.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(const PointerEvent& event) = 0;
};

} // namespace engine
