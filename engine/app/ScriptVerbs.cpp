/*
 * Holds the table of script commands and picks the one that a line's words name. The table is a
 * flat list searched by full name, where a name may be two words joined by a space. When nothing
 * fits, the same list is used to tell the author what could have stood there.
 */
#include "engine/app/ScriptVerbs.h"

#include <algorithm>

namespace engine {

ScriptVerbs ScriptVerbs::engineVerbs() {
    ScriptVerbs verbs;
    addPlayVerbs(verbs);
    addInputVerbs(verbs);
    addCheckVerbs(verbs);
    return verbs;
}

void ScriptVerbs::add(ScriptVerb verb) {
    // Verbs are shared and const, so replacing one in the table leaves earlier holders of the old
    // pointer with a valid verb.
    auto made = std::make_shared<const ScriptVerb>(std::move(verb));
    auto same =
        std::find_if(verbs_.begin(), verbs_.end(), [&](const auto& v) { return v->name == made->name; });
    if (same != verbs_.end())
        *same = std::move(made);
    else
        verbs_.push_back(std::move(made));
}

// `words` must hold at least one word, or at(0) throws. `used` is set only on success and tells
// how many words the name took: 2 for "key down", 1 for "wait".
std::shared_ptr<const ScriptVerb> ScriptVerbs::find(const std::vector<std::string>& words, size_t& used,
                                                    std::string& problem) const {
    auto named = [&](const std::string& name) -> std::shared_ptr<const ScriptVerb> {
        for (const auto& v : verbs_)
            if (v->name == name) return v;
        return nullptr;
    };
    const std::string& head = words.at(0);
    if (words.size() >= 2)
        if (auto v = named(head + " " + words[1])) {
            used = 2;
            return v;
        }
    if (auto v = named(head)) {
        used = 1;
        return v;
    }
    // A family ("key down", "key up"...): name what may follow its first word.
    std::vector<std::string> next;
    std::vector<std::string> heads;
    for (const auto& v : verbs_) {
        size_t space = v->name.find(' ');
        // For a one-word name `space` is npos and substr returns the whole name.
        std::string first = v->name.substr(0, space);
        if (std::find(heads.begin(), heads.end(), first) == heads.end()) heads.push_back(first);
        if (space != std::string::npos && first == head)
            next.push_back(ScriptWords::quote(v->name.substr(space + 1)));
    }
    // Joins with ", " but puts `last` before the final item: with " or ", the items a, b, c become
    // "a, b or c", and a single item stands alone.
    auto list = [](const std::vector<std::string>& items, const char* last) {
        std::string out;
        for (size_t i = 0; i < items.size(); ++i)
            out += (i == 0 ? "" : i + 1 == items.size() ? last : ", ") + items[i];
        return out;
    };
    if (!next.empty()) {
        problem = "expected " + list(next, " or ") + " after " + ScriptWords::quote(head) + " but saw " +
                  (words.size() >= 2 ? ScriptWords::quote(words[1]) : std::string("the end of the line"));
        return nullptr;
    }
    problem = "expected a command (" + list(heads, ", ") + ") but saw " + ScriptWords::quote(head);
    return nullptr;
}

} // namespace engine
