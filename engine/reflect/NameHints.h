#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Helps a designer fix a misspelt name: the closest known name, or the list of known names.
class NameHints {
public:
    // `; did you mean "Cash"?` when one known name is close, else `; known: a, b, c` (empty when none known).
    static std::string suggest(std::string_view name, const std::vector<std::string>& known);
    // `; known: a, b, c` (empty when none known).
    static std::string list(const std::vector<std::string>& known);
    static size_t distance(std::string_view a, std::string_view b);
};

} // namespace engine
