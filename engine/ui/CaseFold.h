#pragma once

#include <string_view>

namespace engine {

// The case-folded form of one UTF-16 code unit (Unicode's simple case
// mappings: the lowercase of the unit's uppercase), so that every form of a
// letter folds alike: "É" and "é", "S", "s" and long s. Units without a
// case, and surrogates, are their own form.
char16_t foldCase(char16_t unit);

// Equal unit by unit apart from letter case; nothing is trimmed or normalised.
bool equalIgnoringCase(std::u16string_view a, std::u16string_view b);

} // namespace engine
