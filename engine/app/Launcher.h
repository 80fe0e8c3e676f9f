#pragma once

#include "engine/content/Validator.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

class ScriptVerbs;
class TypeRegistry;

// What the executable adds to the runtime: its built-in content directory,
// the title of its window and the registration of its own component types.
struct LaunchSetup {
    std::filesystem::path defaultContentDir;
    std::string windowTitle = "Game";
    std::function<void(TypeRegistry&)> registerTypes;
    // Checks of the game's own settings files that `validate` runs as well.
    std::vector<SettingsCheck> settingsChecks;
    // Adds the game's own script verbs (those that know its names) to the engine's.
    std::function<void(ScriptVerbs&)> registerVerbs;
    // Objects with these tags keep their place when `--watch` reloads their scene.
    std::vector<std::string> keptOnReload;
};

// The `game` executable: reads the command line (see CommandLine) and plays in a
// window, runs a script, or validates content.
class Launcher {
public:
    // Exit codes.
    static constexpr int Passed = 0;
    static constexpr int Failed = 1;    // a script expectation or a content check failed
    static constexpr int CannotRun = 2; // bad arguments, no display, content that does not load

    // `args` without the program name.
    static int main(const std::vector<std::string>& args, const LaunchSetup& setup, std::ostream& out,
                    std::ostream& err);

    // --content, else $GAME_CONTENT_DIR, else the built-in directory.
    static std::filesystem::path contentDir(const std::filesystem::path& option,
                                            const std::filesystem::path& builtIn);
};

} // namespace engine
