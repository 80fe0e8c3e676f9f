#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

class Diagnostics;
class Engine;
struct ProjectSettings;

// Checks build.json, every scene it lists and every template those scenes
// reach (directly or through other templates). Prints each problem as
// "file: json-path: message", then a summary line; returns the number of
// problems (errors and warnings), 0 when the content is clean. The engine's
// type registry must already hold every component type the content names.
// Scenes are built off-line and thrown away; the world is left as it was.
//
// The ad network settings (settings/ad_networks.json) are checked too; `settingsChecks`
// add the settings files of the game built on the engine. Each check reports its
// problems as "file: place: reason", the file relative to the content directory.
using SettingsCheck =
    std::function<void(const std::filesystem::path& contentDir, std::vector<std::string>& problems)>;
// Reads the project settings into `project` and checks them, the ad network settings and
// `settingsChecks`; every problem goes to `found`.
void checkSettings(const std::filesystem::path& contentDir, const std::vector<SettingsCheck>& settingsChecks,
                   ProjectSettings& project, Diagnostics& found);

int validateContent(Engine& engine, const std::filesystem::path& contentDir, std::ostream& out,
                    const std::vector<SettingsCheck>& settingsChecks = {});

} // namespace engine
