/*
 * Gives each cutscene a fixed number and a matching text name. TimelineManager uses the number as
 * a position in its Custscens list, so the order of that list and the numbers here have to change
 * together.
 */
#pragma once

#include "engine/reflect/EnumNames.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace game {

// The entries of the cutscene library, by index.
enum class Cutscene : int32_t {
    Prologue = 0,
    PropertyDealerScene = 1,
    KidsOutsideMansion = 2,
    KidsScaredByDog = 3,
    KidsNotScaredByDog = 4,
    KidsLunchCafe = 5,
    ThrowWaterOnGirl = 6,
    ExHusbandDinner = 7,
    TeacherCaughtStealingBasketball = 8,
    TeacherEscapedWIthBasketball = 9,
};

} // namespace game

// Nothing ties this table to the enum: a new entry needs its pair here too, with the same number.
template <> struct engine::EnumNames<game::Cutscene> {
    static std::vector<std::pair<std::string, int>> get() {
        return {{"Prologue", 0},
                {"PropertyDealerScene", 1},
                {"KidsOutsideMansion", 2},
                {"KidsScaredByDog", 3},
                {"KidsNotScaredByDog", 4},
                {"KidsLunchCafe", 5},
                {"ThrowWaterOnGirl", 6},
                {"ExHusbandDinner", 7},
                {"TeacherCaughtStealingBasketball", 8},
                {"TeacherEscapedWIthBasketball", 9}};
    }
};
