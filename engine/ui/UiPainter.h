#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/ImageFill.h"
#include "engine/render/Rect.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/UiLayout.h"

#include <string>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Image;
class Renderer;
class Texture;
class World;

// One thing the UI draws this frame, in screen pixels.
struct UiDrawCommand {
    enum class Kind { Image, Text, Caret };
    Kind kind = Kind::Image;
    const GameObject* source = nullptr;
    Rect rect;
    Color color = Color::white(); // already multiplied by tint and canvas-group alpha
    // Image
    const Texture* texture = nullptr;
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Simple;
    // Text and Caret: the label's text (for a caret: the whole text and the part before the caret)
    std::string text;
    std::string textBeforeCaret;
    float fontPixels = 0;
    TextAlign align;
    bool wrap = true;
};

// Draws every canvas of the world: images (sprite or colour, fill amount),
// control tints, rich-text labels and the caret of a focused input field, with
// canvas-group alpha multiplied down the tree. The draw list is built apart
// from the renderer so what would be drawn can be checked without a window.
// A painter kept from frame to frame reuses its lists, so a steady frame allocates
// nothing; the static forms build fresh ones.
class UiPainter {
public:
    // `unscaledTime` drives the caret blink.
    static std::vector<UiDrawCommand> buildDrawList(const World& world, Vec2 screenPixels,
                                                    double unscaledTime);
    // Switches the renderer to 2D and draws the list in order.
    static void draw(Renderer& renderer, const std::vector<UiDrawCommand>& commands);
    static void paint(Renderer& renderer, const World& world, Vec2 screenPixels);

    // The same as buildDrawList, into this painter's lists.
    const std::vector<UiDrawCommand>& build(const World& world, Vec2 screenPixels, double unscaledTime);
    // The same as paint, with this painter's lists.
    void paintFrame(Renderer& renderer, const World& world, Vec2 screenPixels);

    // Caret blink period in seconds: visible for the first half.
    static constexpr double CaretBlink = 1.0;
    static constexpr float CaretWidth = 2;

private:
    UiDrawCommand& next();

    std::vector<UiElement> elements_;
    std::vector<Canvas*> roots_;
    std::vector<std::pair<const Image*, Color>> tints_;
    std::vector<UiDrawCommand> commands_;
    size_t used_ = 0; // entries of commands_ this frame; the rest keep their room
};

} // namespace engine
