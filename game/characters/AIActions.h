#pragma once

#include "engine/reflect/EnumNames.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace game {

// The actions a background character can perform, handed to its animator as
// the integer "ActionID".
enum class AIActions : int32_t { None = 0, LooksAround = 1, Sleeping = 2 };

} // namespace game

template <> struct engine::EnumNames<game::AIActions> {
    static std::vector<std::pair<std::string, int>> get() {
        return {{"None", 0}, {"LooksAround", 1}, {"Sleeping", 2}};
    }
};
