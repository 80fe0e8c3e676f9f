/*
 * Fills a launch setup with the game's content folder, window title, type and verb registration
 * and content check, then hands it with the command line to the engine's launcher, whose result
 * becomes the exit code.
 */
#include "engine/app/Launcher.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/GameScriptVerbs.h"
#include "game/GameTypes.h"
#include "game/frontend/ads/AddIds.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    engine::LaunchSetup setup;
    setup.defaultContentDir = GAME_CONTENT_DIR;
    setup.windowTitle = "Our New Home";
    setup.registerTypes = [](engine::TypeRegistry& registry) { game::registerGameTypes(registry); };
    setup.settingsChecks.push_back(game::AddIds::checkContent);
    setup.registerVerbs = game::registerGameVerbs;
    // A reloaded gameplay scene leaves the mother where she stands.
    setup.keptOnReload = {"Player"};
    try {
        // The range starts at argv + 1, so the launcher gets the arguments without the program
        // name.
        return engine::Launcher::main(std::vector<std::string>(argv + 1, argv + argc), setup, std::cout,
                                      std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "game: stopped by an unexpected error: " << e.what() << "\n";
        return 3;
    }
}
