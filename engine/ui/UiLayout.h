#pragma once

#include "engine/math/Vec2.h"
#include "engine/render/Rect.h"
#include "engine/ui/CanvasGroup.h"

#include <optional>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class World;

// One active UI object with its resolved rectangle and the canvas-group effect
// that reaches it.
struct UiElement {
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;
    Rect rect;
    float scale = 1; // pixels per reference unit of its canvas
    CanvasGroup::Effect effect;
};

// Resolves the UI trees of the world for a screen size. Elements come back to
// front: canvases by sort order (ties in hierarchy order), within a canvas
// parents before children and later siblings above earlier ones.
class UiLayout {
public:
    static std::vector<UiElement> collect(const World& world, Vec2 screenPixels);
    // The same into `out`, keeping the room of `out` and of `roots` (the root canvases)
    // from frame to frame.
    static void collect(const World& world, Vec2 screenPixels, std::vector<UiElement>& out,
                        std::vector<Canvas*>& roots);
    // The element for one object; nullopt when it is inactive or under no canvas.
    static std::optional<UiElement> elementOf(const GameObject& object, Vec2 screenPixels);
    // The canvas an object draws in: the top-most enabled canvas above it.
    static const Canvas* rootCanvasOf(const GameObject& object);
};

} // namespace engine
