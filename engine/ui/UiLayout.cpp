/*
 * Resolves UI objects to screen rectangles by walking down from a root canvas, each child's
 * rectangle computed from its parent's. collect does this for whole trees, while elementOf follows
 * only the one branch that leads to an object. Both start from the full screen at the canvas, and
 * both carry the canvas scale and the group effect.
 */
#include "engine/ui/UiLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <functional>

namespace engine {
namespace {

Rect childRect(const GameObject& object, const Rect& parent, float scale) {
    if (auto* rt = object.getComponent<RectTransform>())
        return RectLayout::resolve(parent, rt->placement(), scale);
    return parent;
}

// Groups on one object and down the tree accumulate: alphas multiply, so 0.5 under 0.5 gives 0.25,
// and a single false turns a flag off for everything below.
CanvasGroup::Effect combine(CanvasGroup::Effect effect, const GameObject& object) {
    for (auto* group : object.getComponents<CanvasGroup>()) {
        if (!group->enabled()) continue;
        effect.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        effect.interactable = effect.interactable && group->interactable;
        effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts;
    }
    return effect;
}

Canvas* enabledCanvas(const GameObject& object) {
    for (auto* canvas : object.getComponents<Canvas>())
        if (canvas->enabled()) return canvas;
    return nullptr;
}

} // namespace

const Canvas* UiLayout::rootCanvasOf(const GameObject& object) {
    const Canvas* root = nullptr;
    // Walking upwards and overwriting root leaves the highest enabled canvas, not the nearest.
    for (const GameObject* o = &object; o; o = o->parent())
        if (const Canvas* c = enabledCanvas(*o)) root = c;
    return root;
}

std::vector<UiElement> UiLayout::collect(const World& world, Vec2 screenPixels) {
    std::vector<Canvas*> roots;
    // A canvas nested under another enabled one is skipped here, as its objects are visited with
    // the outer canvas; otherwise they would come back twice.
    for (Canvas* canvas : world.findAll<Canvas>())
        if (canvas->enabled() && rootCanvasOf(canvas->gameObject()) == canvas) roots.push_back(canvas);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });

    std::vector<UiElement> out;
    for (Canvas* canvas : roots) {
        float scale = canvas->scaleFor(screenPixels);
        std::function<void(GameObject&, const Rect&, CanvasGroup::Effect)> visit =
            [&](GameObject& o, const Rect& rect, CanvasGroup::Effect effect) {
                // Added before its children, which gives the back-to-front order.
                out.push_back({&o, canvas, rect, scale, effect});
                for (GameObject* child : o.children()) {
                    // Skipping an inactive child drops its whole subtree.
                    if (!child->activeInHierarchy()) continue;
                    visit(*child, childRect(*child, rect, scale), combine(effect, *child));
                }
            };
        GameObject& root = canvas->gameObject();
        // The root canvas covers the screen whatever its own RectTransform says. Its groups are
        // already in effectOn, so combine is applied only to children.
        visit(root, Rect{0, 0, screenPixels.x, screenPixels.y}, CanvasGroup::effectOn(root));
    }
    return out;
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
    Rect rect{0, 0, screenPixels.x, screenPixels.y};
    CanvasGroup::Effect effect = CanvasGroup::effectOn(object);
    // The last entry is the canvas, whose rectangle is the screen, so the loop starts one before
    // it. For button, panel, canvas it resolves index 1, then 0; for the canvas itself it does not
    // run.
    for (size_t i = chain.size() - 1; i-- > 0;)
        rect = childRect(*chain[i], rect, scale);
    return UiElement{const_cast<GameObject*>(&object), canvas, rect, scale, effect};
}

} // namespace engine
