/*
 * Projects a world point to the screen each frame and converts the result into the parent's
 * reference units to place the element.
 */
#include "game/activities/NameTag.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace game {

void NameTag::registerType(engine::TypeRegistry& registry) {
    registry.add<NameTag>("NameTag").field("target", &NameTag::target).field("offset", &NameTag::offset);
}

void NameTag::lateUpdate() {
    auto* rect = getComponent<engine::RectTransform>();
    const engine::GameObject* parent = gameObject().parent();
    // With any of these missing, the element stays where it was.
    if (!rect || !parent || !target) return;
    // Anchored at the parent's top-left corner, the position is the offset in reference units.
    rect->anchorMin = rect->anchorMax = {0, 0};
    const engine::Vec2 screen = engine().get<engine::EventSystem>().screenSize();
    const engine::Camera* camera = engine::Camera::drawing(world());
    const auto area = engine::UiLayout::elementOf(*parent, screen);
    engine::Vec2 at;
    // The order matters: null checks come before the uses, and a positive scale is needed for the
    // division below.
    if (!camera || !area || area->scale <= 0 ||
        !camera->worldToScreenPoint(target->position() + offset, screen, at)) {
        rect->anchoredPosition = {-100000, -100000};
        return;
    }
    // With the parent's left edge at 100 and a scale of 2, a point at x 500 gives (500 - 100) / 2
    // = 200.
    rect->anchoredPosition = {(at.x - area->rect.x) / area->scale, (at.y - area->rect.y) / area->scale};
}

} // namespace game
