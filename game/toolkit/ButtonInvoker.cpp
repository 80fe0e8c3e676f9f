/*
 * Passes a call from an event list on to the click of the referenced button; Button must be set by
 * then.
 */
#include "game/toolkit/ButtonInvoker.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

void ButtonInvoker::OnClickInvokeButtton() {
    Button->click();
}

void ButtonInvoker::registerType(engine::TypeRegistry& registry) {
    registry.add<ButtonInvoker>("ButtonInvoker")
        .field("Button", &ButtonInvoker::Button)
        .op("OnClickInvokeButtton", &ButtonInvoker::OnClickInvokeButtton);
}

} // namespace game
