#pragma once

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

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    bool valid() const { return buildIndex >= 0; }
};

// An asynchronous scene load. Progress runs from 0 to 0.9 while the scene is
// being built, then the new scene replaces the current one and done is set.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    const std::string& sceneName() const { return scene_; }

private:
    friend class SceneManager;
    enum class State { Requested, Built, Finished };
    State state_ = State::Requested;
    std::string scene_;
    int index_ = -1;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
    std::vector<GameObject*> built_;
};

// The build list: scenes by name and build index, looked up ignoring letter case.
class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}
    ~SceneManager();

    // Adds a scene at the next build index and returns that index.
    int addScene(std::string name, SceneBuilder builder);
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
    bool loading() const { return !pending_.empty(); }

    // Drops loads in progress (and the objects they built).
    void cancelPending();

    // Called by the world once per frame.
    void advance();

private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    bool build(int index, std::vector<GameObject*>& roots, std::string& error);
    void activate(int index, const std::vector<GameObject*>& roots);

    World& world_;
    std::vector<Entry> scenes_;
    SceneInfo active_;
    std::vector<std::shared_ptr<AsyncOperation>> pending_;
};

} // namespace engine
