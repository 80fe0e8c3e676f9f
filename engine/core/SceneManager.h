#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
class GameObject;

// Builds the object trees of a scene off-line (World::createDetached); returns
// false and an error text when the scene cannot be built.
using SceneBuilder = std::function<bool(World&, std::vector<GameObject*>& roots, std::string& error)>;

// A scene being built over several frames.
class SceneBuild {
public:
    using Clock = std::chrono::steady_clock;
    // How much one call may do: until a time, and at most a number of objects
    // (at least one either way). Without a deadline the call also waits for
    // work done off the main thread, so a load is the same on every machine.
    struct Budget {
        Clock::time_point deadline = Clock::time_point::max();
        size_t objects = SIZE_MAX;
        // When > 0, at most this share of the whole per call (1/n), so even a
        // small scene fills a loading bar over n frames.
        size_t spread = 0;
    };
    virtual ~SceneBuild() = default;
    // Works within `budget`; true once the build has finished, well or not.
    virtual bool advance(const Budget& budget) = 0;
    // 0 .. 1: the share of the work done.
    virtual float progress() const = 0;
    // After advance() returned true: the roots, or false with the reason.
    virtual bool result(std::vector<GameObject*>& roots, std::string& error) = 0;
};
using SceneBuildFactory = std::function<std::unique_ptr<SceneBuild>(World&)>;

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    bool valid() const { return buildIndex >= 0; }
};

// An asynchronous scene load. Progress runs from 0 to 0.9 while the scene is
// being built (its file is read and parsed off the main thread, its objects
// built a share each frame), stays at 0.9 for one frame once everything is
// built, then the new scene replaces the current one and done is set.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    const std::string& sceneName() const { return scene_; }

private:
    friend class SceneManager;
    enum class State { Requested, Built, Shown, Finished };
    State state_ = State::Requested;
    std::string scene_;
    int index_ = -1;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
    std::vector<GameObject*> built_;
    std::unique_ptr<SceneBuild> build_;
};

// The build list: scenes by name and build index, looked up ignoring letter case.
class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}
    ~SceneManager();

    // Adds a scene at the next build index and returns that index.
    int addScene(std::string name, SceneBuilder builder);
    // Adds a scene built over several frames when loaded asynchronously.
    int addSceneBuild(std::string name, SceneBuildFactory factory);
    void clearScenes();
    // Build index of a scene name (letter case ignored), or -1.
    int indexOf(std::string_view name) const;
    std::string nameOf(int buildIndex) const;
    size_t sceneCount() const { return scenes_.size(); }

    // Replaces the current scene at once (objects kept across loads stay).
    bool loadScene(std::string_view name, std::string* error = nullptr);
    bool loadScene(int buildIndex, std::string* error = nullptr);
    // Starts a load that completes over the next frames.
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);

    SceneInfo activeScene() const { return active_; }

    // A build of the scene at `buildIndex` that nobody hands over yet (a reload checks it
    // before it replaces anything); null with a reason when the scene has nothing to build.
    std::unique_ptr<SceneBuild> makeBuild(int buildIndex, std::string& error);
    // Replaces the objects of the active scene by `roots`, built off-line, as a load of
    // the same scene would (objects kept across loads stay). False when no scene is active.
    bool replaceActive(const std::vector<GameObject*>& roots);
    bool loading() const { return !pending_.empty(); }

    // Drops loads in progress (and the objects they built).
    void cancelPending();

    // How long an asynchronous load may build each frame (at least one object
    // is built per frame whatever the budget).
    void setFrameBudget(double seconds) { frameBudget_ = seconds; }
    double frameBudget() const { return frameBudget_; }
    // Instead of a time, a number of objects per frame (0: back to the time
    // budget): loads then take the same frames on every machine, as scripted
    // runs with a fixed frame time need.
    void setObjectsPerFrame(size_t objects) { objectsPerFrame_ = objects; }
    // Under the time budget, a load also spreads its objects over at least
    // this many frames (0: as fast as the budget allows).
    void setMinimumFrames(size_t frames) { minimumFrames_ = frames; }

    // Called by the world once per frame.
    void advance();

private:
    struct Entry {
        std::string name;
        SceneBuildFactory factory;
    };
    std::unique_ptr<SceneBuild> startBuild(int index, std::string& error);
    bool build(int index, std::vector<GameObject*>& roots, std::string& error);
    void fail(const std::shared_ptr<AsyncOperation>& op, std::string error);
    void activate(int index, const std::vector<GameObject*>& roots);

    World& world_;
    std::vector<Entry> scenes_;
    SceneInfo active_;
    std::vector<std::shared_ptr<AsyncOperation>> pending_;
    double frameBudget_ = 0.008;
    size_t objectsPerFrame_ = 0;
    size_t minimumFrames_ = 8;
};

} // namespace engine
