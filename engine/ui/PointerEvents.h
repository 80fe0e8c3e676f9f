#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine {

class TypeRegistry;

// Event lists for the pointer on a UI element or, through its collider, on an
// object in the world: a toy that is tapped where it lies.
class PointerEvents : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
public:
    EventList OnPointerDownEvent;
    EventList OnPointerUpEvent;
    EventList OnPointerClickEvent;

    void onPointerDown(const PointerEvent&) override { OnPointerDownEvent.invoke(); }
    void onPointerUp(const PointerEvent&) override { OnPointerUpEvent.invoke(); }
    void onPointerClick(const PointerEvent&) override { OnPointerClickEvent.invoke(); }

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
