/*
 * Builds the tail of an error message about an unknown name: the nearest known name by edit
 * distance if it is close enough, otherwise a list of known names. On a tie the earlier name in
 * the list wins.
 */
#include "engine/reflect/NameHints.h"

#include <algorithm>
#include <cctype>

namespace engine {

size_t NameHints::distance(std::string_view a, std::string_view b) {
    // Edit distance ignoring letter case, with one row of the table.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous row's value at j - 1, which the single row is about to overwrite.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            // The casts matter because tolower is undefined for negative char values.
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string NameHints::suggest(std::string_view name, const std::vector<std::string>& known) {
    if (known.empty()) return {};
    const std::string* best = nullptr;
    size_t bestDistance = 0;
    // The cost grows with the product of the lengths; very long names get the list instead.
    if (name.size() <= 200)
        for (const std::string& k : known) {
            if (k.size() > 200) continue;
            size_t d = distance(name, k);
            if (!best || d < bestDistance) {
                best = &k;
                bestDistance = d;
            }
        }
    // A 4-letter name allows 2 edits, so "Cahs" still finds "Cash" (two substitutions); a
    // 12-letter name allows 4.
    size_t allowed = std::max<size_t>(2, name.size() / 3);
    if (best && bestDistance <= allowed) return "; did you mean \"" + *best + "\"?";
    return list(known);
}

std::string NameHints::list(const std::vector<std::string>& known) {
    if (known.empty()) return {};
    std::string out = "; known: ";
    size_t shown = 0;
    for (const std::string& k : known) {
        // Exactly 20 names print without dots; a 21st adds them.
        if (shown == 20) {
            out += ", ...";
            break;
        }
        if (shown++) out += ", ";
        out += k;
    }
    return out;
}

} // namespace engine
