/*
 * Flattens the UI trees into one back-to-front list of rectangles, scales and group effects.
 * collect finds and sorts the root canvases, then visitTree walks down from each, resolving every
 * child against its parent's rectangle. elementOf reaches the same kind of result for a single
 * object by following its parent chain, so a change to how rectangles are resolved has to hold for
 * both paths.
 */
#include "engine/ui/UiLayout.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInsets.h"

#include <algorithm>

namespace engine {
namespace {

// An object without a RectTransform passes its parent's rectangle on unchanged, so plain grouping
// objects do not disturb the layout.
Rect childRect(const GameObject& object, const Rect& parent, float scale) {
    if (auto* rt = object.getComponent<RectTransform>())
        return RectLayout::resolve(parent, rt->placement(), scale);
    return parent;
}

CanvasGroup::Effect combine(CanvasGroup::Effect effect, const GameObject& object) {
    object.forEachComponent<CanvasGroup>([&](const CanvasGroup& group) {
        if (!group.enabled()) return;
        // Alphas multiply down the tree, 0.5 under 0.5 giving 0.25, while one false switch turns
        // everything below it off.
        effect.alpha *= std::clamp(group.alpha, 0.0f, 1.0f);
        effect.interactable = effect.interactable && group.interactable;
        effect.blocksRaycasts = effect.blocksRaycasts && group.blocksRaycasts;
    });
    return effect;
}

Canvas* enabledCanvas(const GameObject& object) {
    Canvas* found = nullptr;
    object.forEachComponent<Canvas>([&](Canvas& canvas) {
        if (!found && canvas.enabled()) found = &canvas;
    });
    return found;
}

// Adds `object` and its active children, parents first.
void visitTree(GameObject& object, const Rect& rect, CanvasGroup::Effect effect, const Canvas* canvas,
               float scale, std::vector<UiElement>& out) {
    out.push_back({&object, canvas, rect, scale, effect});
    for (GameObject* child : object.children()) {
        if (!child->activeInHierarchy()) continue;
        // A nested canvas keeps the root's canvas and scale, as only roots start a walk.
        visitTree(*child, childRect(*child, rect, scale), combine(effect, *child), canvas, scale, out);
    }
}

// The part of the screen a root canvas lays out in: all of it, less the strips kept clear at the
// top and bottom edges, unless the canvas draws over them.
Rect canvasArea(const World& world, const Canvas& canvas, Vec2 screenPixels) {
    Rect area{0, 0, screenPixels.x, screenPixels.y};
    const ScreenInsets* insets = world.engine().find<ScreenInsets>();
    if (!insets || canvas.overInsets) return area;
    float top = 0, bottom = 0;
    insets->pixels(screenPixels, top, bottom);
    area.y = top;
    // With strips of 100 and 50 on a 1080 pixel high screen, the area starts at 100 and is 930
    // high.
    area.h = screenPixels.y - top - bottom;
    return area;
}

} // namespace

const Canvas* UiLayout::rootCanvasOf(const GameObject& object) {
    const Canvas* root = nullptr;
    // The walk goes on to the top of the tree and each hit replaces the last, so the highest
    // enabled canvas wins.
    for (const GameObject* o = &object; o; o = o->parent())
        if (const Canvas* c = enabledCanvas(*o)) root = c;
    return root;
}

std::vector<UiElement> UiLayout::collect(const World& world, Vec2 screenPixels) {
    std::vector<UiElement> out;
    std::vector<Canvas*> roots;
    collect(world, screenPixels, out, roots);
    return out;
}

void UiLayout::collect(const World& world, Vec2 screenPixels, std::vector<UiElement>& out,
                       std::vector<Canvas*>& roots) {
    out.clear();
    roots.clear();
    world.forEachObject(
        [&](GameObject& o) {
            o.forEachComponent<Canvas>([&](Canvas& canvas) {
                // Skips nested canvases, and a second enabled canvas on the same object, which
                // would otherwise list the tree twice.
                if (canvas.enabled() && rootCanvasOf(o) == &canvas) roots.push_back(&canvas);
            });
        },
        false);
    // By sort order, ties in hierarchy order (an insertion sort: stable without a buffer).
    for (size_t i = 1; i < roots.size(); ++i)
        for (size_t k = i; k > 0 && roots[k]->sortOrder < roots[k - 1]->sortOrder; --k)
            std::swap(roots[k], roots[k - 1]);
    for (Canvas* canvas : roots) {
        GameObject& root = canvas->gameObject();
        // The root takes the whole canvas area, whatever its own RectTransform says. visitTree
        // combines groups only from the children down, so the root's effect has to be given here.
        visitTree(root, canvasArea(world, *canvas, screenPixels), CanvasGroup::effectOn(root), canvas,
                  canvas->scaleFor(screenPixels), out);
    }
}

std::optional<UiElement> UiLayout::elementOf(const GameObject& object, Vec2 screenPixels) {
    if (!object.activeInHierarchy()) return std::nullopt;
    const Canvas* canvas = rootCanvasOf(object);
    if (!canvas) return std::nullopt;
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        if (o == &canvas->gameObject()) break;
    }
    float scale = canvas->scaleFor(screenPixels);
    Rect rect = canvasArea(object.world(), *canvas, screenPixels);
    CanvasGroup::Effect effect = CanvasGroup::effectOn(object);
    // The chain runs from the object up to the canvas, so it is resolved backwards, leaving out
    // the canvas itself. For button, panel, canvas the index takes 1, then 0: panel first, then
    // button.
    for (size_t i = chain.size() - 1; i-- > 0;)
        rect = childRect(*chain[i], rect, scale);
    return UiElement{const_cast<GameObject*>(&object), canvas, rect, scale, effect};
}

} // namespace engine
