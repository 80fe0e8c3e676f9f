#pragma once

#include "engine/reflect/EventList.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

class TypeRegistry;

// A push button: a click runs onClick while the button is interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    EventList onClick;

    // Runs onClick when the button is interactable, otherwise nothing.
    void click();
    void onPointerClick(const PointerEvent& event) override;

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
