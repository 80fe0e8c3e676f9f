#pragma once

#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/content/ContentOrigin.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/Validator.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class SceneLoad;

// One reload of content files changed on disk, while the game runs. The changed files
// are checked first (settings, models, sounds, templates, controllers, timelines,
// avatars, other scenes), then the active scene is built again from its file off-line,
// a share each frame like an asynchronous load, and checked as `game validate` checks
// it. Only when no problem was found does the new build replace the active scene; the
// objects carrying a kept tag (the player) keep their place, and whatever lives outside
// the scene (the store, objects kept across loads) is untouched. With a problem nothing
// changes: the built objects are thrown away and the cached assets are put back.
class SceneReload {
public:
    struct Options {
        std::filesystem::path contentDir;
        // Objects with one of these tags keep their position and rotation across the reload.
        std::vector<std::string> keptTags;
        std::vector<SettingsCheck> settingsChecks;
    };
    enum class Status {
        Working,  // call advance() again next frame
        Reloaded, // the active scene was replaced by the new build
        Checked,  // the files were clean and nothing in play uses them
        Rejected, // problems() lists what is wrong; nothing was changed
    };

    // `changed`: content paths (relative, '/') written, added or removed.
    SceneReload(Engine& engine, Options options, std::vector<std::string> changed);
    ~SceneReload();
    SceneReload(const SceneReload&) = delete;
    SceneReload& operator=(const SceneReload&) = delete;

    // Works within the budget; the swap itself happens in one call, after everything
    // was built and checked in earlier ones.
    Status advance(const SceneBuild::Budget& budget);
    Status status() const { return status_; }
    const Diagnostics& problems() const { return found_; }
    const std::vector<std::string>& changed() const { return changed_; }
    // The scene file that was rebuilt ("" when none was).
    const std::string& sceneFile() const { return sceneFile_; }

    // Puts the kept objects back where they were before the reload. advance() does it
    // at the swap; the owner calls it again after the new scene's first frame, whose
    // start calls may have placed them (a level's start spot).
    void restoreKept();

private:
    struct Kept {
        std::string path;
        std::string tag;
        Vec3 position;
        Quat rotation;
    };
    void checkFiles();
    void checkAsset(const std::string& path, std::string type, bool wasCached);
    void checkOtherScene(const std::string& file);
    bool startSceneBuild();
    Status checkBuild();
    Status swap();
    Status reject();
    void keep();

    Engine& engine_;
    Options options_;
    std::vector<std::string> changed_;
    Diagnostics found_;
    ProjectSettings project_;
    bool settingsChanged_ = false;
    std::vector<AssetCache::Cached> forgotten_;
    std::string sceneName_;
    int sceneIndex_ = -1;
    std::string sceneFile_;
    std::unique_ptr<SceneLoad> load_;   // a scene from a file
    std::unique_ptr<SceneBuild> build_; // a scene built by code (no file)
    std::vector<GameObject*> built_;    // built, not yet handed over
    std::vector<ContentOrigin> origins_;
    std::vector<Kept> kept_;
    bool started_ = false;
    bool checked_ = false; // built and checked: the next advance() swaps
    Status status_ = Status::Working;
};

} // namespace engine
