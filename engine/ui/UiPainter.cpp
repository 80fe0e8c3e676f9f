/*
 * Turns the laid-out UI into a list of draw commands and plays that list on the renderer. build
 * lays out the elements, gathers the tints of all controls, then emits images, texts and carets
 * element by element, and draw keeps that order, so later commands cover earlier ones. The lists
 * belong to the painter and are refilled by each build; the static forms use a temporary painter.
 */
#include "engine/ui/UiPainter.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/scene3d/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScreenGui.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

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
    // The list is returned by value, since the painter that owns it ends with this call.
    UiPainter painter;
    return painter.build(world, screenPixels, unscaledTime);
}

// Hands out the next command, reusing an old entry where there is one. The reference holds only
// until the following call, which may grow the vector and move its entries. A field added to
// UiDrawCommand has to be reset here too, or it keeps its value from an earlier frame.
UiDrawCommand& UiPainter::next() {
    if (used_ == commands_.size()) commands_.emplace_back();
    UiDrawCommand& c = commands_[used_++];
    // Everything but the strings' room starts afresh.
    c.kind = UiDrawCommand::Kind::Image;
    c.source = nullptr;
    c.rect = {};
    c.color = Color::white();
    c.texture = nullptr;
    c.fillAmount = 1;
    c.fillMethod = FillMethod::Simple;
    c.text.clear();
    c.textBeforeCaret.clear();
    c.fontPixels = 0;
    c.align = {};
    c.wrap = true;
    return c;
}

const std::vector<UiDrawCommand>& UiPainter::build(const World& world, Vec2 screenPixels,
                                                   double unscaledTime) {
    UiLayout::collect(world, screenPixels, elements_, roots_);

    // Controls tint their image, which may sit on another object than the control.
    tints_.clear();
    // This needs a pass of its own before drawing: a control may come later in the list than the
    // image it tints.
    for (const UiElement& e : elements_)
        e.object->forEachComponent<Selectable>([&](const Selectable& control) {
            if (!control.enabled()) return;
            if (const Image* image = control.graphic()) {
                auto it = std::find_if(tints_.begin(), tints_.end(),
                                       [&](const auto& t) { return t.first == image; });
                // When several enabled controls share one image, the last in layout order decides
                // its tint.
                if (it != tints_.end())
                    it->second = control.currentTint();
                else
                    tints_.emplace_back(image, control.currentTint());
            }
        });

    // At 2.3 seconds the remainder is 0.3 and the caret shows; at 2.7 it is 0.7 and it is hidden.
    // A negative time counts as 0.
    bool caretOn = std::fmod(std::max(0.0, unscaledTime), CaretBlink) < CaretBlink / 2;
    used_ = 0;
    for (const UiElement& e : elements_) {
        e.object->forEachComponent<Image>([&](const Image& image) {
            if (!image.enabled()) return;
            UiDrawCommand& c = next();
            c.kind = UiDrawCommand::Kind::Image;
            c.source = e.object;
            c.rect = e.rect;
            Color color = image.color;
            auto it =
                std::find_if(tints_.begin(), tints_.end(), [&](const auto& t) { return t.first == &image; });
            if (it != tints_.end()) color = multiply(color, it->second);
            // An opaque image with a tint alpha of 0.5 in a group of alpha 0.5 ends at 0.25.
            c.color = faded(color, e.effect.alpha);
            c.texture = image.sprite ? image.sprite->texture() : nullptr;
            c.fillAmount = image.fillAmount();
            c.fillMethod = image.fillMethod;
        });
        e.object->forEachComponent<Text>([&](const Text& label) {
            if (!label.enabled()) return;
            InputField* field = e.object->getComponentInParent<InputField>();
            // Other labels under the same field get no caret.
            bool caret = field && field->isFocused() && field->textComponent.get() == &label;
            auto fill = [&](UiDrawCommand& c) {
                c.source = e.object;
                c.rect = e.rect;
                c.color = faded(label.color, e.effect.alpha);
                // Font sizes are in canvas units: 36 at a scale of 0.5 is drawn at 18 pixels.
                c.fontPixels = label.fontSize * e.scale;
                c.align = label.alignment();
                c.wrap = label.wrap;
            };
            if (!label.text.empty()) {
                UiDrawCommand& c = next();
                fill(c);
                c.kind = UiDrawCommand::Kind::Text;
                c.text = label.text;
            }
            // Tested apart from the text, so a focused field that is still empty shows its caret.
            if (caret && caretOn) {
                UiDrawCommand& c = next();
                fill(c);
                c.kind = UiDrawCommand::Kind::Caret;
                // The caret is placed by the field's own text, not by what the label holds.
                c.text = field->text();
                c.textBeforeCaret = field->text().substr(0, field->caretPosition());
            }
        });
    }
    // A steady frame draws as many as the last: nothing is freed or made.
    commands_.resize(used_);
    // The next build on this painter overwrites the list behind this reference.
    return commands_;
}

void UiPainter::draw(Renderer& renderer, const std::vector<UiDrawCommand>& commands) {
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
            float before = renderer.measureText(c.textBeforeCaret, c.fontPixels).x;
            float lineHeight = c.fontPixels * 1.2f;
            float x = c.rect.x;
            // Centred text 60 wide in a rectangle at x 100 and 200 wide starts at 170; with 20
            // pixels of text before the caret, the caret stands at 190.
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
    UiPainter painter;
    painter.paintFrame(renderer, world, screenPixels);
}

void UiPainter::paintFrame(Renderer& renderer, const World& world, Vec2 screenPixels) {
    draw(renderer, build(world, screenPixels, world.time().unscaledTime));
    // Immediate-mode screen controls go over every canvas.
    if (auto* gui = world.engine().find<ScreenGui>()) gui->paint(renderer);
}

} // namespace engine
