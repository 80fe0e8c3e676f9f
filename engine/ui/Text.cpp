/*
 * Connects text labels to the type registry: it names the alignment values and registers the
 * label's fields and its setText operation.
 */
#include "engine/ui/Text.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

// Pairs each name with the enumerator's numeric value. A new alignment needs an entry here as
// well, or it has no name in this table.
std::vector<std::pair<std::string, int>> EnumNames<HorizontalAlign>::get() {
    return {{"Left", static_cast<int>(HorizontalAlign::Left)},
            {"Center", static_cast<int>(HorizontalAlign::Center)},
            {"Right", static_cast<int>(HorizontalAlign::Right)}};
}

std::vector<std::pair<std::string, int>> EnumNames<VerticalAlign>::get() {
    return {{"Top", static_cast<int>(VerticalAlign::Top)},
            {"Middle", static_cast<int>(VerticalAlign::Middle)},
            {"Bottom", static_cast<int>(VerticalAlign::Bottom)}};
}

void Text::registerType(TypeRegistry& registry) {
    // The text can be reached both as a plain field and through setText, which takes a string
    // argument.
    registry.add<Text>("Text")
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("horizontalAlign", &Text::horizontalAlign)
        .field("verticalAlign", &Text::verticalAlign)
        .field("wrap", &Text::wrap)
        .field("raycastTarget", &Text::raycastTarget)
        .op<std::string>("setText", &Text::setText);
}

} // namespace engine
