#pragma once

#include "engine/content/ContentOrigin.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Diagnostics;
class GameObject;
class JsonDocument;
class ObjectBuilder;
class World;

// Builds the object trees of a scene file as detached objects
// (World::createDetached / setParentDetached); the scene manager then hands
// them to World::addLoaded. The format is described in content/GUIDE.md.
class SceneLoader {
public:
    // Maximum depth of nested "children"; deeper trees are reported, not built.
    static constexpr int MaxDepth = 200;

    // True when the file was built without errors (warnings allowed). Every
    // problem goes to `diagnostics`, named by the file's path relative to the
    // content root (AssetCache::root) when it lies inside it. On failure nothing
    // is left behind: `roots` is empty and the partial trees are discarded.
    // `origins`, when given, receives where each object placed from another file
    // was written.
    bool load(World& world, const std::filesystem::path& file, std::vector<GameObject*>& roots,
              Diagnostics& diagnostics, std::vector<ContentOrigin>* origins = nullptr);
    // The same from text in memory; `fileName` names it in messages.
    bool loadText(World& world, std::string_view text, const std::string& fileName,
                  std::vector<GameObject*>& roots, Diagnostics& diagnostics);

    // The content name of a scene file: its path relative to the content root
    // when it lies inside it.
    static std::string displayName(World& world, const std::filesystem::path& file);
};

// One scene file loaded over several frames: a worker thread reads and parses
// it, then advance() builds its objects on the calling thread until each
// frame's deadline, and finally resolves references and calls.
class SceneLoad {
public:
    using Clock = std::chrono::steady_clock;
    enum class Status { Working, Done, Failed };

    // Starts reading and parsing `file` (named `fileName` in messages) at once.
    SceneLoad(World& world, std::filesystem::path file, std::string fileName, Diagnostics& diagnostics);
    // From text in memory, parsed on the first advance().
    SceneLoad(World& world, std::string text, std::string fileName, Diagnostics& diagnostics);
    ~SceneLoad();

    // Builds until `deadline` and at most `objects` objects (at least one when
    // one is left). Without a deadline it first waits for the worker thread.
    // With `spread` > 0, at most 1/spread of the scene's objects per call.
    Status advance(Clock::time_point deadline, size_t objects = SIZE_MAX, size_t spread = 0);
    // 0 .. 1: the share of the scene's objects built so far.
    float progress() const;
    // The built roots after Done (the load keeps nothing; on failure they were discarded).
    std::vector<GameObject*> takeRoots();
    // After Done: the root objects of the files the scene placed, with their files.
    std::vector<ContentOrigin> takeOrigins();

    // What the worker thread hands over.
    struct Parsed;

private:
    void startBuild();
    Status finish();

    World& world_;
    std::string fileName_;
    Diagnostics& diagnostics_;
    size_t errorsBefore_;
    std::future<std::unique_ptr<Parsed>> parsing_;
    std::unique_ptr<Parsed> parsed_;
    std::unique_ptr<ObjectBuilder> builder_;
    size_t total_ = 0;
    Status status_ = Status::Working;
    std::vector<GameObject*> roots_;
    std::vector<ContentOrigin> origins_;
};

} // namespace engine
