/*
 * Turns the laid-out UI into a list of draw commands and plays that list on the renderer.
 * buildDrawList works without a renderer: it first collects the control tints, then emits images,
 * labels and the caret in layout order. draw keeps that order, so later commands cover earlier
 * ones, and only there is the caret's position measured. paint joins the two steps and adds the
 * immediate-mode controls on top.
 */
#include "engine/ui/UiPainter.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScreenGui.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

#include <cmath>
#include <unordered_map>

namespace engine {
namespace {

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Color faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

} // namespace

std::vector<UiDrawCommand> UiPainter::buildDrawList(const World& world, Vec2 screenPixels,
                                                    double unscaledTime) {
    auto elements = UiLayout::collect(world, screenPixels);

    // Controls tint their image, which may sit on another object than the control.
    std::unordered_map<const Image*, Color> tints;
    // A full pass of its own, because a control can come later in the order than the image it
    // tints. If several controls share an image, the last one visited decides.
    for (const UiElement& e : elements)
        for (auto* control : e.object->getComponents<Selectable>())
            if (control->enabled())
                if (const Image* image = control->graphic()) tints[image] = control->currentTint();

    // With a period of 1 second, time 2.3 leaves 0.3 and shows the caret, while 2.7 leaves 0.7 and
    // hides it. Negative times count as 0.
    bool caretOn = std::fmod(std::max(0.0, unscaledTime), CaretBlink) < CaretBlink / 2;
    std::vector<UiDrawCommand> out;
    for (const UiElement& e : elements) {
        for (auto* image : e.object->getComponents<Image>()) {
            if (!image->enabled()) continue;
            UiDrawCommand c;
            c.kind = UiDrawCommand::Kind::Image;
            c.source = e.object;
            c.rect = e.rect;
            Color color = image->color;
            // The tint multiplies each channel: an image alpha of 0.8 with a tint alpha of 0.5
            // gives 0.4, before the group's alpha is applied.
            if (auto it = tints.find(image); it != tints.end()) color = multiply(color, it->second);
            c.color = faded(color, e.effect.alpha);
            // An image without a sprite gets a null texture and is drawn from its colour.
            c.texture = image->sprite ? image->sprite->texture() : nullptr;
            c.fillAmount = image->fillAmount();
            c.fillMethod = image->fillMethod;
            out.push_back(std::move(c));
        }
        for (auto* label : e.object->getComponents<Text>()) {
            if (!label->enabled()) continue;
            UiDrawCommand c;
            c.kind = UiDrawCommand::Kind::Text;
            c.source = e.object;
            c.rect = e.rect;
            c.color = faded(label->color, e.effect.alpha);
            c.text = label->text;
            // Font sizes are in reference units, so size 36 at scale 0.5 becomes 18 pixels.
            c.fontPixels = label->fontSize * e.scale;
            c.align = label->alignment();
            c.wrap = label->wrap;
            InputField* field = e.object->getComponentInParent<InputField>();
            // The field is looked up through the parents, so other labels under it find it too;
            // only its own textComponent gets the caret.
            bool caret = field && field->isFocused() && field->textComponent.get() == label;
            // Copied, not moved, since the caret command below reuses c. An empty label draws
            // nothing, but its caret is still added.
            if (!c.text.empty()) out.push_back(c);
            if (caret && caretOn) {
                c.kind = UiDrawCommand::Kind::Caret;
                c.text = field->text();
                // caretPosition must not exceed the text's length, or substr throws.
                c.textBeforeCaret = field->text().substr(0, field->caretPosition());
                out.push_back(std::move(c));
            }
        }
    }
    return out;
}

void UiPainter::draw(Renderer& renderer, const std::vector<UiDrawCommand>& commands) {
    // Must come before the drawing calls, as it switches the renderer to 2D.
    renderer.beginUi();
    for (const UiDrawCommand& c : commands) {
        switch (c.kind) {
        case UiDrawCommand::Kind::Image:
            renderer.drawImage(c.rect, c.texture, c.color, c.fillAmount, c.fillMethod);
            break;
        case UiDrawCommand::Kind::Text:
            renderer.drawText(c.rect, c.text, c.fontPixels, c.color, c.align, c.wrap);
            break;
        case UiDrawCommand::Kind::Caret: {
            // The caret follows one unwrapped line of text, placed as the label aligns it.
            float whole = renderer.measureText(c.text, c.fontPixels).x;
            // Centred example: in a rectangle at x 100, 200 wide, a text 80 wide starts at 160;
            // with 30 pixels before the caret, the bar stands at 190.
            float before = renderer.measureText(c.textBeforeCaret, c.fontPixels).x;
            // A 20-pixel font gives a bar 24 high, which in a rectangle 40 high starts 8 below the
            // top when aligned to the middle.
            float lineHeight = c.fontPixels * 1.2f;
            float x = c.rect.x;
            if (c.align.horizontal == HorizontalAlign::Center) x += (c.rect.w - whole) / 2;
            if (c.align.horizontal == HorizontalAlign::Right) x += c.rect.w - whole;
            float y = c.rect.y;
            if (c.align.vertical == VerticalAlign::Middle) y += (c.rect.h - lineHeight) / 2;
            if (c.align.vertical == VerticalAlign::Bottom) y += c.rect.h - lineHeight;
            renderer.fillRect({x + before, y, CaretWidth, lineHeight}, c.color);
            break;
        }
        }
    }
}

void UiPainter::paint(Renderer& renderer, const World& world, Vec2 screenPixels) {
    // Unscaled time keeps the blink rate independent of the game's time scale.
    draw(renderer, buildDrawList(world, screenPixels, world.time().unscaledTime));
    // Immediate-mode screen controls go over every canvas.
    if (auto* gui = world.engine().find<ScreenGui>()) gui->paint(renderer);
}

} // namespace engine
