/*
 * Folds letter case one UTF-16 unit at a time, using arithmetic for ASCII and a sorted table for
 * the rest, and compares strings on top of that.
 */
#include "engine/ui/CaseFold.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

struct Fold {
    char16_t unit, folded;
};

constexpr Fold Table[] = {
#include "engine/ui/CaseFoldTable.inc"
};

// The binary search in foldCase relies on this order, so a misplaced row stops the build.
static_assert(std::is_sorted(std::begin(Table), std::end(Table),
                             [](const Fold& a, const Fold& b) { return a.unit < b.unit; }));

} // namespace

char16_t foldCase(char16_t unit) {
    if (unit < 0x80) return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
    const Fold* it = std::lower_bound(std::begin(Table), std::end(Table), unit,
                                      [](const Fold& f, char16_t u) { return f.unit < u; });
    // lower_bound may land on the next larger unit, hence the equality test.
    return it != std::end(Table) && it->unit == unit ? it->folded : unit;
}

bool equalIgnoringCase(std::u16string_view a, std::u16string_view b) {
    // The sizes are compared first because std::equal reads as many units from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return foldCase(x) == foldCase(y);
           });
}

} // namespace engine
