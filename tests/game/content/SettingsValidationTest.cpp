/*
 * Builds small content folders on disk and runs the content validator over them, checking the text
 * of its report as well as the number of problems. The first test breaks one ad settings file at a
 * time and pairs it with the shipped version of the other, so a reported problem comes from the
 * broken file. The second links both files from a second folder and checks the game's own loading
 * first, then validation, on the same engine. The ad ids live in static state of AddIds, which
 * outlasts any one engine, so that test clears them before loading.
 */
#include "engine/EngineTypes.h"
#include "engine/ads/AdNetworks.h"
#include "engine/ads/AdStage.h"
#include "engine/assets/AssetCache.h"
#include "engine/content/Validator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/frontend/ads/AddIds.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace game {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string here, with no failure of its own.
std::string shipped(const char* name) {
    std::ifstream in(std::filesystem::path(GAME_CONTENT_DIR) / "settings" / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Validates a one-scene content folder holding the two ad settings files.
int validate(const std::string& adIds, const std::string& adNetworks, std::string& report) {
    test_support::TempDir dir;
    dir.write("build.json", R"({ "scenes": [ { "name": "Menu", "file": "scenes/Menu.scene.json" } ] })");
    dir.write("scenes/Menu.scene.json", R"({ "objects": [ { "name": "Title" } ] })");
    dir.write("settings/ad_ids.json", adIds);
    dir.write("settings/ad_networks.json", adNetworks);
    // A new engine for each call, so no settings or log lines carry over from one case to the
    // next.
    engine::Engine engine;
    engine.log().setEcho(false);
    engine::registerEngine(engine);
    std::ostringstream out;
    // The check of the ad ids is the game's, so it is handed to the engine's validator as an extra
    // one.
    int problems = engine::validateContent(engine, dir.path(), out, {AddIds::checkContent});
    report = out.str();
    return problems;
}

// Ad settings that would fail only once the game runs fail validation, naming file and field.
TEST(SettingsValidationTest, BadAdSettingsFailValidationWithFileAndField) {
    struct Case {
        const char* name;
        std::string adIds, adNetworks;
        const char* expected;
    };
    const std::string ids = shipped("ad_ids.json"), networks = shipped("ad_networks.json");
    // Columns count from 1. "[" ends after one character, so its error is at column 2; in the
    // 1e400 case the number itself starts at column 31, and it is beyond what a double can hold.
    // "VideoGameID" differs from the real key only in its last letter's case, which makes it
    // unknown.
    const Case cases[] = {
        {"ad ids not JSON", "{\n  \"VideoGameId\": ", networks,
         "settings/ad_ids.json: $: not valid JSON at line 2, column"},
        {"ad ids not an object", "[]", networks, "settings/ad_ids.json: $: expected a JSON object"},
        {"ad id of the wrong form", R"({ "VideoGameId": "12" })", networks,
         "settings/ad_ids.json: $.VideoGameId: wrong format, expected 7 decimal digits"},
        {"unknown ad id", R"({ "VideoGameID": "1234567" })", networks,
         "settings/ad_ids.json: $.VideoGameID: unknown setting"},
        {"ad networks not JSON", ids, "[",
         "settings/ad_networks.json: $: not valid JSON at line 1, column 2"},
        {"ad networks number out of range", ids, R"({ "rewardedCountdownSeconds": 1e400 })",
         "settings/ad_networks.json: $: not valid JSON at line 1, column 31: the number 1e400 is out of "
         "range"},
        {"unknown network", ids, R"({ "networks": { "radio": {} } })",
         "settings/ad_networks.json: $.networks.radio: unknown network"},
        {"negative load time", ids, R"({ "networks": { "video": { "video": { "loadSeconds": -1 } } } })",
         "settings/ad_networks.json: $.networks.video.video.loadSeconds: expected a number of seconds >= 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string report;
        // The exact count is left open; what matters is that the expected message is among those
        // reported.
        EXPECT_GT(validate(c.adIds, c.adNetworks, report), 0) << report;
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    }
    // The counterpart of the cases above: with both shipped files in place nothing is reported, so
    // the failures there are due to the altered text.
    std::string report;
    EXPECT_EQ(validate(ids, networks, report), 0) << "the shipped settings are valid\n" << report;
}

// Settings files linked from outside the content folder are neither read by the game nor
// passed by validation.
TEST(SettingsValidationTest, AdSettingsLinkedFromOutsideTheContentFolderAreNotRead) {
    test_support::TempDir content, outside;
    content.write("build.json", R"({ "scenes": [ { "name": "Menu", "file": "scenes/Menu.scene.json" } ] })");
    content.write("scenes/Menu.scene.json", R"({ "objects": [ { "name": "Title" } ] })");
    // Both values are well formed, the id having its 7 digits, so only the links can be the reason
    // for refusing the files.
    outside.write("ad_networks.json", R"({ "rewardedCountdownSeconds": 42 })");
    outside.write("ad_ids.json", R"({ "VideoGameId": "7654321" })");
    // Creating a symlink does not create its parent folder, so this has to come first.
    std::filesystem::create_directories(content.path() / "settings");
    for (const char* name : {"ad_networks.json", "ad_ids.json"})
        std::filesystem::create_symlink(outside.path() / name, content.path() / "settings" / name);

    engine::Engine engine;
    // This stops the echo only; the lines are still kept, and the refusals are counted from them
    // below.
    engine.log().setEcho(false);
    engine::registerEngine(engine);
    engine.get<engine::AssetCache>().setRoot(content.path());
    // An id loaded earlier in the same process would otherwise still be here and look as if the
    // linked file had been read.
    AddIds::VideoGameId.clear();
    AddIds::ensureLoaded();
    EXPECT_NE(engine.get<engine::AdNetworks>().stage().rewardedCountdownSeconds, 42);
    EXPECT_TRUE(AddIds::VideoGameId.empty()) << AddIds::VideoGameId;
    int refused = 0;
    for (const auto& line : engine.log().lines())
        if (line.text.find("leads out of the content directory") != std::string::npos) ++refused;
    // One refusal for each linked file.
    EXPECT_EQ(refused, 2);

    std::ostringstream out;
    EXPECT_EQ(engine::validateContent(engine, content.path(), out, {AddIds::checkContent}), 2) << out.str();
    // The "$" stands for the whole document: the complaint is about the file, not about a field in
    // it.
    for (const char* name : {"settings/ad_networks.json", "settings/ad_ids.json"})
        EXPECT_NE(
            out.str().find(std::string(name) + ": $: the file \"" + name + "\" leads out of the content"),
            std::string::npos)
            << out.str();
}

} // namespace
} // namespace game
