// Every component type the game registers is placed by some shipped content,
// or is listed in unused_components.txt with the reason it is not. A type that
// no scene, level or template places is code no player ever meets; the list
// keeps those few honest: a listed type that content does place, or that is no
// longer registered, fails too, so the list shrinks as content grows.

#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path ContentDir = GAME_CONTENT_DIR;
const fs::path AllowList = ContentDir / ".." / "tests" / "game" / "content" / "unused_components.txt";

// The component types placed anywhere in `node`: every "type" of an entry in
// an object's "components" or an animator state's "hooks", at any depth
// (scenes, levels, templates and controllers alike).
void collectPlaced(const nlohmann::json& node, std::set<std::string>& placed) {
    if (node.is_object()) {
        for (const char* list : {"components", "hooks"})
            if (auto it = node.find(list); it != node.end() && it->is_array())
                for (const auto& c : *it)
                    if (c.is_object())
                        if (auto type = c.find("type"); type != c.end() && type->is_string())
                            placed.insert(type->get<std::string>());
        for (const auto& [key, value] : node.items())
            collectPlaced(value, placed);
    } else if (node.is_array()) {
        for (const auto& value : node)
            collectPlaced(value, placed);
    }
}

std::set<std::string> placedInShippedContent() {
    std::set<std::string> placed;
    for (const auto& entry : fs::recursive_directory_iterator(ContentDir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        EXPECT_FALSE(doc.is_discarded()) << entry.path() << " is not JSON";
        collectPlaced(doc, placed);
    }
    return placed;
}

// "Type  reason" a line; '#' starts a comment line. A line without a reason
// is reported: the reason is the point of the list.
std::map<std::string, std::string> readAllowList() {
    std::map<std::string, std::string> listed;
    std::ifstream in(AllowList);
    EXPECT_TRUE(in) << "cannot read " << AllowList;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string type, reason;
        words >> type;
        std::getline(words >> std::ws, reason);
        EXPECT_FALSE(reason.empty()) << AllowList.filename().string() << ":" << number << ": " << type
                                     << " is listed without a reason";
        EXPECT_TRUE(listed.emplace(type, reason).second)
            << AllowList.filename().string() << ":" << number << ": " << type << " is listed twice";
    }
    return listed;
}

TEST(ShippedComponentUse, EveryRegisteredComponentIsPlacedOrListedWithItsReason) {
    engine::Engine e;
    engine::registerEngine(e);
    game::registerGameTypes(e.types());
    const std::set<std::string> placed = placedInShippedContent();
    const std::map<std::string, std::string> listed = readAllowList();

    std::set<std::string> registered;
    for (const engine::TypeInfo* type : e.types().all()) {
        if (!type->create) continue; // an abstract base: content places what derives from it
        registered.insert(type->name);
        const bool isPlaced = placed.count(type->name) > 0;
        const bool isListed = listed.count(type->name) > 0;
        EXPECT_TRUE(isPlaced || isListed)
            << type->name << " is placed by no scene, level or template; place it where it has a use, or "
            << "list it in unused_components.txt with the reason it has none";
        EXPECT_FALSE(isPlaced && isListed)
            << type->name << " is placed by shipped content now: take it off unused_components.txt";
    }
    for (const auto& [type, reason] : listed)
        EXPECT_TRUE(registered.count(type))
            << type << " is listed in unused_components.txt but is not a registered component type";
}

} // namespace
