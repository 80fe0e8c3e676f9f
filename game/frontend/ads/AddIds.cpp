/*
 * Reads the ad and analytics identifiers from a JSON settings file into the static strings of
 * AddIds. A table maps each accepted key to its target string, its format check and the words that
 * describe the format; parse checks the whole file against that table before it assigns anything.
 * load feeds it a file, checkContent runs it as a check only, and ensureLoaded loads the content
 * folder's file for the current engine and logs the problems.
 */
#include "game/frontend/ads/AddIds.h"

#include "engine/assets/AssetCache.h"
#include "engine/assets/JsonFile.h"
#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace game {

namespace {

// An empty view passes, so callers check the length themselves. The cast matters because isdigit
// is undefined for negative char values.
bool digits(std::string_view s) {
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Two groups of 15 decimal digits joined by "_".
bool placementId(const std::string& v) {
    // 15 + 1 + 15 = 31 characters. The size test comes first, so the index and both substr calls
    // stay within the string.
    return v.size() == 31 && v[15] == '_' && digits(std::string_view(v).substr(0, 15)) &&
           digits(std::string_view(v).substr(16));
}
bool appKey(const std::string& v) {
    if (v.size() != 8) return false;
    for (char c : v)
        if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'a' && c <= 'f')) return false;
    return true;
}
bool sdkKey(const std::string& v) {
    if (v.size() != 86) return false;
    for (char c : v)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}
bool gameId(const std::string& v) {
    return v.size() == 7 && digits(v);
}
// Two letters, "-", 9 digits, "-", 1 digit: nothing a query string would need escaped.
bool trackingId(const std::string& v) {
    // Positions 0-1 are letters, 2 a dash, 3-11 digits, 12 a dash and 13 a digit, 14 in all; the
    // size test guards the indexing.
    return v.size() == 14 && std::isupper(static_cast<unsigned char>(v[0])) &&
           std::isupper(static_cast<unsigned char>(v[1])) && v[2] == '-' &&
           digits(std::string_view(v).substr(3, 9)) && v[12] == '-' && digits(std::string_view(v).substr(13));
}
// Checks the scheme and that there are no spaces or control characters, not the host or path. The
// loop variable is unsigned so that bytes from 0x80 up are not taken for negative values and
// refused.
bool webAddress(const std::string& v) {
    if (!(v.starts_with("https://") || v.starts_with("http://"))) return false;
    for (unsigned char c : v)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}
bool anyText(const std::string&) {
    return true;
}

// One row of the table. valid sees only non-empty values, mayBeEmpty decides for empty ones, and
// format is what a problem message prints in place of the value itself.
struct Setting {
    std::string* value;
    std::function<bool(const std::string&)> valid;
    bool mayBeEmpty;
    const char* format;
};

// The only list of accepted keys: a new AddIds field needs a row here, or its key is reported as
// an unknown setting.
std::map<std::string, Setting> settings() {
    return {
        {"AdmobBannerId", {&AddIds::AdmobBannerId, anyText, true, "any text"}},
        {"AdmobInterstitialId", {&AddIds::AdmobInterstitialId, anyText, true, "any text"}},
        {"VideoGameId", {&AddIds::VideoGameId, gameId, true, "7 decimal digits"}},
        {"FBBanner", {&AddIds::FBBanner, placementId, true, "two groups of 15 digits joined by _"}},
        {"FBInit", {&AddIds::FBInit, placementId, true, "two groups of 15 digits joined by _"}},
        {"FBNative", {&AddIds::FBNative, placementId, true, "two groups of 15 digits joined by _"}},
        {"FBRewarded", {&AddIds::FBRewarded, placementId, true, "two groups of 15 digits joined by _"}},
        {"propertyID",
         {&AddIds::propertyID, trackingId, true, "two capital letters, -, 9 digits, -, 1 digit"}},
        {"Appkey", {&AddIds::Appkey, appKey, true, "8 lowercase hexadecimal digits"}},
        {"MoreGamesURL", {&AddIds::MoreGamesURL, webAddress, true, "an http or https address"}},
        {"AppID", {&AddIds::AppID, anyText, true, "any text"}},
        {"InterstitialZoneID", {&AddIds::InterstitialZoneID, anyText, true, "any text"}},
        {"AmazonPropertyID",
         {&AddIds::AmazonPropertyID, trackingId, true, "two capital letters, -, 9 digits, -, 1 digit"}},
        {"IncentiveSdkKey", {&AddIds::IncentiveSdkKey, sdkKey, true, "86 letters, digits, - or _"}},
        {"AnalyticsEndpoint", {&AddIds::AnalyticsEndpoint, webAddress, true, "an http or https address"}},
    };
}

// Marks an engine whose settings file has been read.
struct AddIdsRead {
    // Holds no data: that the engine has this object is itself the mark, and the constructor takes
    // an Engine because the engine creates it through get.
    explicit AddIdsRead(engine::Engine&) {}
};

} // namespace

bool AddIds::parse(const std::string& text, const std::string& sourceName, std::vector<std::string>& problems,
                   bool apply) {
    // The caller's list may already hold problems from other files, so success is judged by
    // whether it grew, not by whether it is empty.
    size_t before = problems.size();
    auto problem = [&](const std::string& path, const std::string& reason) {
        problems.push_back(sourceName + ": " + path + ": " + reason);
    };
    nlohmann::json root;
    if (std::string why; !engine::JsonFile::parse(text, root, why)) {
        problem("$", engine::JsonFile::notJson(why));
        return false;
    }
    if (!root.is_object()) {
        problem("$", "expected a JSON object");
        return false;
    }
    auto table = settings();
    // Values wait here until the whole file has been checked, so a bad entry leaves the AddIds
    // strings as they were.
    std::map<std::string, std::string> values;
    for (auto& [key, value] : root.items()) {
        auto it = table.find(key);
        std::string path = "$." + key;
        if (it == table.end()) {
            problem(path, "unknown setting");
            // Goes on to the next key so that one run reports every bad entry.
            continue;
        }
        if (!value.is_string()) {
            problem(path, "expected a string");
            continue;
        }
        const std::string& v = value.get_ref<const std::string&>();
        // An empty value is judged by mayBeEmpty alone, any other by its format check. For
        // FBBanner, "" is accepted, while "12_34" is reported as a wrong format.
        if (v.empty() ? !it->second.mayBeEmpty : !it->second.valid(v))
            problem(path, std::string("wrong format, expected ") + it->second.format);
        else
            values[key] = v;
    }
    if (problems.size() != before) return false;
    if (!apply) return true;
    // Walks the table, not the file, so a setting the file leaves out becomes empty and does not
    // keep a value from an earlier load.
    for (auto& [key, setting] : table)
        *setting.value = values.count(key) ? values[key] : std::string();
    return true;
}

bool AddIds::load(const std::filesystem::path& file, std::vector<std::string>& problems) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problems.push_back(file.string() + ": cannot be read");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string(), problems);
}

void AddIds::checkContent(const std::filesystem::path& contentDir, std::vector<std::string>& problems) {
    // Kept relative so that messages show this short name and not the full path on disk.
    const std::string name = "settings/ad_ids.json";
    std::error_code ec;
    // A missing file is no problem. With ec passed, exists does not throw, and a failed lookup
    // counts as missing too.
    if (!std::filesystem::exists(contentDir / name, ec)) return;
    // A non-empty answer is the reason the path is refused, and the file is then not opened.
    if (std::string outside = engine::AssetCache::leavesRoot(contentDir, name); !outside.empty()) {
        problems.push_back(name + ": $: the file " + outside);
        return;
    }
    std::ifstream in(contentDir / name, std::ios::binary);
    if (!in) {
        problems.push_back(name + ": $: cannot be read");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    parse(text.str(), name, problems, false);
}

void AddIds::ensureLoaded() {
    engine::Engine* engine = engine::Engine::currentOrNull();
    // Callable from any component's start: without a current engine it does nothing and leaves no
    // mark, so a later call can still load.
    if (!engine || engine->find<AddIdsRead>()) return;
    // Marked before the file is looked for, so a missing or faulty file is not read or logged
    // again by later calls.
    engine->get<AddIdsRead>();
    auto* assets = engine->find<engine::AssetCache>();
    if (!assets || assets->root().empty()) return;
    std::filesystem::path file = assets->root() / "settings" / "ad_ids.json";
    if (std::string outside = engine::AssetCache::leavesRoot(assets->root(), "settings/ad_ids.json");
        !outside.empty()) {
        engine->log().error("ad identifiers not read: " + outside);
        return;
    }
    if (!std::filesystem::exists(file)) return;
    std::vector<std::string> problems;
    if (!load(file, problems))
        for (const std::string& p : problems)
            engine->log().error(p);
}

} // namespace game
