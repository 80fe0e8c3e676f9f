#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The `game` executable's arguments:
//   game [--content DIR] [--data-dir DIR] [--fresh] [--scene NAME] [--mobile]
//        [--screenshot FILE] [--frames N] [--frame-stats] [--overlay] [--watch]
//   game run [--headless] --script FILE [same options]
//   game validate [DIR]
//   game view FILE.glb [--screenshot FILE] [--frames N]
//   game verbs
//   game --help
struct CommandLine {
    enum class Mode { Play, Run, Validate, View, Verbs, Help };
    static constexpr long DefaultStatsFrames = 600;
    // Frames played before --frame-stats starts timing (shaders, first text images, fades).
    static constexpr long StatsWarmUpFrames = 30;

    Mode mode = Mode::Play;
    std::filesystem::path contentDir; // empty: $GAME_CONTENT_DIR, else the built-in default
    std::filesystem::path dataDir;    // empty: $GAME_DATA_DIR, else the user's data directory
    bool fresh = false;
    std::string scene;
    bool mobile = false;
    std::optional<bool> online;
    bool headless = false;
    std::filesystem::path script;
    std::filesystem::path screenshot;
    long frames = -1;                  // -1: until the window closes
    bool frameStats = false;           // print frame-time statistics at the end
    bool overlay = false;              // start with the debug overlay (F3) shown
    bool watch = false;                // reload content files as they are saved
    std::filesystem::path validateDir; // empty: the content directory
    std::filesystem::path viewFile;    // the model `game view` shows

    // `args` without the program name. False with a one-line reason.
    static bool parse(const std::vector<std::string>& args, CommandLine& out, std::string& error);
    static std::string usage();
};

} // namespace engine
