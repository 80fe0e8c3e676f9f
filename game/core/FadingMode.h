#pragma once

#include "engine/reflect/EnumNames.h"

#include <string>
#include <utility>
#include <vector>

namespace game {

// Direction of a screen fade; the number is the opacity the fade ends at.
enum class FadingMode : int {
    FadeOut = 0, // opaque to clear: the scene becomes visible
    FadeIn = 1,  // clear to opaque: the scene disappears
};

} // namespace game

template <> struct engine::EnumNames<game::FadingMode> {
    static std::vector<std::pair<std::string, int>> get() { return {{"FadeOut", 0}, {"FadeIn", 1}}; }
};
