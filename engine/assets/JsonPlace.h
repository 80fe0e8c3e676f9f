#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Finds where a JSON text holds what a reader refuses without saying where: a number
// too large for a double (1e400) or arrays and objects nested deeper than `maxDepth`.
// The text is otherwise taken to be well formed.
class JsonPlace {
public:
    // "at line L, column C: reason", or "" when neither is found.
    static std::string firstProblem(std::string_view text, size_t maxDepth);
};

} // namespace engine
