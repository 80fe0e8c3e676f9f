#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/reflect/EnumNames.h"
#include "engine/render/TextLayout.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

class TypeRegistry;

template <> struct EnumNames<HorizontalAlign> { static std::vector<std::pair<std::string, int>> get(); };
template <> struct EnumNames<VerticalAlign> { static std::vector<std::pair<std::string, int>> get(); };

// A rich-text label (<b>, <i>, <color>, <size> markup) laid out in its rectangle.
class Text : public Component {
public:
    std::string text;
    float fontSize = 36;
    Color color{0.2f, 0.2f, 0.2f, 1};
    HorizontalAlign horizontalAlign = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    bool wrap = true;
    // Labels let the pointer through to what is behind them unless set.
    bool raycastTarget = false;

    void setText(std::string value) { text = std::move(value); }
    TextAlign alignment() const { return {horizontalAlign, verticalAlign}; }

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
