/*
 * Turns scene JSON into detached object trees, in one call or in slices across frames. SceneLoader
 * runs a SceneLoad without a deadline and takes its result. SceneLoad parses in a future that
 * touches neither the world nor the caller's diagnostics, then builds through an ObjectBuilder and
 * resolves. advance() drives these steps on the calling thread, and finish() settles on Done or
 * Failed by whether the error count rose. The load is responsible for what it built until
 * takeRoots(), and its destructor discards what is left.
 */
#include "engine/content/SceneLoader.h"

#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/assets/JsonBuffers.h"
#include "engine/assets/JsonDocument.h"
#include "engine/assets/JsonFile.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/content/PlacedFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

#include <algorithm>

namespace engine {

// With root `content`, content/levels/a.scene.json becomes levels/a.scene.json. A file at
// other/b.scene.json gives ../other/b.scene.json, which the ".." test turns down, so its path is
// returned as given. Both sides are normalized first so that a part like ./ does not spoil the
// match. An empty relative path means the two cannot be related, such as one absolute and one
// relative.
std::string SceneLoader::displayName(World& world, const std::filesystem::path& file) {
    const std::filesystem::path& root = world.engine().get<AssetCache>().root();
    if (!root.empty()) {
        std::filesystem::path rel = file.lexically_normal().lexically_relative(root.lexically_normal());
        std::string s = rel.generic_string();
        if (!s.empty() && s != "." && s.rfind("..", 0) != 0) return s;
    }
    return file.generic_string();
}

bool SceneLoader::load(World& world, const std::filesystem::path& file, std::vector<GameObject*>& roots,
                       Diagnostics& diagnostics, std::vector<ContentOrigin>* origins) {
    // time_point::max() stands for no deadline: advance() then waits for the parse, and its
    // default limits put no cap on the objects built. The load fills its roots only on Done, so
    // after a failure `roots` is overwritten with an empty vector.
    SceneLoad load(world, file, displayName(world, file), diagnostics);
    bool ok = load.advance(SceneLoad::Clock::time_point::max()) == SceneLoad::Status::Done;
    roots = load.takeRoots();
    if (origins) *origins = load.takeOrigins();
    return ok;
}

bool SceneLoader::loadText(World& world, std::string_view text, const std::string& fileName,
                           std::vector<GameObject*>& roots, Diagnostics& diagnostics) {
    // simdjson may read past the end of its input, so the text is first copied into a padded
    // string. The parse is deferred and runs inside the advance() call below.
    SceneLoad load(world, JsonDocument::padded(text), fileName, diagnostics);
    bool ok = load.advance(SceneLoad::Clock::time_point::max()) == SceneLoad::Status::Done;
    roots = load.takeRoots();
    return ok;
}

// What the worker thread hands over: the parsed document, or why there is none.
struct SceneLoad::Parsed {
    explicit Parsed(JsonBuffers::Lease buffers) : document(std::move(buffers)) {}
    JsonDocument document;
    bool ok = false;
    std::string problem;
    size_t objects = 0;
    // The files the scene places by reference, and the problems found reading them.
    PlacedFiles placed;
    // Kept apart from the caller's Diagnostics, which the worker thread must not write to;
    // advance() appends these once it has the result.
    Diagnostics placedProblems;
};

namespace {

// Runs on the worker thread or, when deferred, on the thread that asks for the result. Without an
// "objects" array nothing is gathered and the count stays 0; startBuild() decides whether that is
// an error.
std::unique_ptr<SceneLoad::Parsed> parseText(const std::string& text, const std::filesystem::path& root,
                                             const std::string& fileName, JsonBuffers::Lease buffers) {
    auto parsed = std::make_unique<SceneLoad::Parsed>(std::move(buffers));
    parsed->ok = parsed->document.parse(text, parsed->problem);
    simdjson::dom::array objects;
    if (parsed->ok && parsed->document.root()["objects"].get_array().get(objects) == simdjson::SUCCESS) {
        parsed->placed.gather(root, objects, fileName, "/objects", parsed->placedProblems);
        parsed->objects = parsed->placed.count(objects);
    }
    return parsed;
}

std::unique_ptr<SceneLoad::Parsed> readAndParse(const std::filesystem::path& file,
                                                const std::filesystem::path& root,
                                                const std::string& fileName, JsonBuffers::Lease buffers) {
    std::string text, problem;
    if (!JsonFile::readText(file, text, problem)) {
        // A failed read also returns a Parsed, with ok still false, so advance() handles read and
        // parse failures in one place.
        auto parsed = std::make_unique<SceneLoad::Parsed>(std::move(buffers));
        parsed->problem = "cannot read the scene file: " + problem;
        return parsed;
    }
    return parseText(text, root, fileName, std::move(buffers));
}

} // namespace

// The root path and the buffers are fetched here, on the calling thread, so the task does not
// reach into the world. errorsBefore_ notes what `diagnostics` already held: with 2 errors at the
// start, finish() fails the load at 3, not at 2.
SceneLoad::SceneLoad(World& world, std::filesystem::path file, std::string fileName, Diagnostics& diagnostics)
    : world_(world), fileName_(std::move(fileName)), diagnostics_(diagnostics),
      errorsBefore_(diagnostics.errorCount()) {
    // Without threads the parse runs when the load first needs it.
    parsing_ = std::async(platform::hasThreads ? std::launch::async : std::launch::deferred,
                          [file = std::move(file), root = world.engine().get<AssetCache>().root(),
                           name = fileName_, buffers = world.engine().get<JsonBuffers>().take()]() mutable {
                              return readAndParse(file, root, name, std::move(buffers));
                          });
}

SceneLoad::SceneLoad(World& world, std::string text, std::string fileName, Diagnostics& diagnostics)
    : world_(world), fileName_(std::move(fileName)), diagnostics_(diagnostics),
      errorsBefore_(diagnostics.errorCount()) {
    parsing_ = std::async(std::launch::deferred,
                          [text = std::move(text), root = world.engine().get<AssetCache>().root(),
                           name = fileName_, buffers = world.engine().get<JsonBuffers>().take()]() mutable {
                              return parseText(text, root, name, std::move(buffers));
                          });
}

SceneLoad::~SceneLoad() {
    // The worker may still be running. valid() is false once advance() has taken the result with
    // get().
    if (parsing_.valid()) parsing_.wait();
    // The trees are raw pointers that free nothing by themselves, so they go back through the
    // world. They sit in the builder while Working and in roots_ after Done, so the two lines do
    // not discard the same objects.
    if (builder_ && status_ == Status::Working) world_.discardDetached(builder_->roots());
    if (!roots_.empty()) world_.discardDetached(roots_);
}

float SceneLoad::progress() const {
    if (status_ != Status::Working) return 1;
    // Covers the time before the build starts, and avoids dividing by zero for a scene that counts
    // no objects. After that, 50 built of 200 gives 0.25.
    if (!builder_ || total_ == 0) return 0;
    return std::min(1.0f, static_cast<float>(builder_->built()) / static_cast<float>(total_));
}

// The builder points into parsed_ for the placed files and the queued list, so parsed_ must
// outlive it. An early return queues nothing; if an error was added on the way, finish() fails the
// load.
void SceneLoad::startBuild() {
    builder_ = std::make_unique<ObjectBuilder>(world_, fileName_, diagnostics_);
    builder_->setPlacedFiles(&parsed_->placed);
    total_ = parsed_->objects;
    simdjson::dom::element doc = parsed_->document.root();
    simdjson::dom::object top;
    if (doc.get_object().get(top) != simdjson::SUCCESS) {
        diagnostics_.error(fileName_, "",
                           "expected a scene object {\"objects\": [...]}, found " +
                               JsonValue(doc).describe());
        return;
    }
    for (auto field : top)
        if (field.key != "objects")
            diagnostics_.warning(fileName_, "/" + JsonFile::escapeKey(field.key),
                                 "unknown key \"" + std::string(field.key) +
                                     "\" (ignored); a scene has only \"objects\"");
    simdjson::dom::element objects;
    // A scene without "objects" adds no error here, unlike one where "objects" is something other
    // than an array.
    if (top["objects"].get(objects) != simdjson::SUCCESS) return;
    simdjson::dom::array list;
    if (objects.get_array().get(list) != simdjson::SUCCESS) {
        diagnostics_.error(fileName_, "/objects",
                           "expected an array of objects, found " + JsonValue(objects).describe());
        return;
    }
    builder_->queue(list, "/objects");
}

SceneLoad::Status SceneLoad::advance(Clock::time_point deadline, size_t objects, size_t spread) {
    if (status_ != Status::Working) return status_;
    if (!parsed_) {
        // Without a deadline (a load in one go) wait for the worker; else look again next time.
        if (deadline == Clock::time_point::max())
            parsing_.wait();
        else if (parsing_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
            return status_;
        // A deferred parse answers wait_for() with `deferred` and not `timeout`, so it also
        // arrives here and runs inside get(), on this thread.
        parsed_ = parsing_.get();
        diagnostics_.append(parsed_->placedProblems);
        if (!parsed_->ok) {
            diagnostics_.error(fileName_, "", parsed_->problem);
            // No builder exists yet, so there are no objects to discard and finish() is not
            // needed.
            return status_ = Status::Failed;
        }
        try {
            startBuild();
        } catch (const std::exception& e) {
            diagnostics_.error(fileName_, "", std::string("the scene could not be built: ") + e.what());
            return finish();
        }
    }
    try {
        // Rounds the share up: 10 objects with spread 4 give (10 + 3) / 4 = 3 per call. The floor
        // of 1 keeps the load moving when total_ is 0. A smaller `objects` from the caller still
        // wins.
        if (spread > 0) objects = std::min(objects, std::max<size_t>(1, (total_ + spread - 1) / spread));
        if (!builder_->step(deadline, objects)) return status_;
        // Waits until step() reports the build complete, because a reference may name an object
        // that comes later in the scene.
        builder_->resolve();
    } catch (const std::exception& e) {
        // Component constructors and loaders are outside this code's control.
        diagnostics_.error(fileName_, "", std::string("the scene could not be built: ") + e.what());
    }
    return finish();
}

SceneLoad::Status SceneLoad::finish() {
    if (diagnostics_.errorCount() > errorsBefore_) {
        if (builder_) world_.discardDetached(builder_->roots());
        status_ = Status::Failed;
    } else {
        // Roots and origins are copied out before reset() below destroys the builder that holds
        // them.
        if (builder_) {
            roots_ = builder_->roots();
            origins_ = builder_->origins();
        }
        status_ = Status::Done;
    }
    builder_.reset();
    return status_;
}

std::vector<ContentOrigin> SceneLoad::takeOrigins() {
    return std::move(origins_);
}

std::vector<GameObject*> SceneLoad::takeRoots() {
    std::vector<GameObject*> roots = std::move(roots_);
    // A moved-from vector has no guaranteed content. Clearing it makes sure the destructor does
    // not discard objects the caller now holds.
    roots_.clear();
    return roots;
}

} // namespace engine
