/*
 * Brings changed content files into the running game, one stage per advance() call. The first call
 * checks the files and starts an off-line build of the active scene, later calls push that build
 * on and check it, and a last one swaps it in. Problems gather in found_ and lead to reject(),
 * which puts the old cached assets back. New objects belong to load_ or build_, then to built_,
 * until swap() hands them over. checkFiles() has to come first, since later stages use the scene
 * name, index, file and settings it stores.
 */
#include "engine/content/SceneReload.h"

#include "engine/animation/AnimatorController.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/ModelAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/BuildList.h"
#include "engine/content/PhysicsContentCheck.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene3d/Sprite.h"
#include "engine/timeline/TimelineAsset.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace fs = std::filesystem;

namespace {

bool endsWith(const std::string& s, std::string_view end) {
    // The size test must come first, as the subtraction would wrap around for an `s` shorter than
    // `end`.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The asset type a file not cached yet is read as, by its name; "" for files that are
// not assets of their own (scenes, levels, settings).
std::string assetTypeOf(const std::string& path) {
    // This is only the fallback for files that were not cached. An empty result makes checkFiles()
    // skip checkAsset(), so a name like project.json is not loaded as an asset.
    if (endsWith(path, ".template.json")) return Template::AssetType;
    if (endsWith(path, ".controller.json")) return AnimatorController::AssetType;
    if (endsWith(path, ".timeline.json")) return TimelineAsset::AssetType;
    if (endsWith(path, ".avatar.json")) return Avatar::AssetType;
    if (endsWith(path, ".glb")) return ModelAsset::AssetType;
    if (endsWith(path, ".ogg") || endsWith(path, ".wav")) return AudioClip::AssetType;
    if (endsWith(path, ".png")) return Sprite::AssetType;
    return {};
}

bool isSettings(const std::string& path) {
    // rfind() from position 0 can match only at the start: settings/a.json counts,
    // levels/settings/a.json does not.
    return path == "project.json" || path.rfind("settings/", 0) == 0;
}

// Ignores case. The casts are needed because std::tolower is undefined for negative values, which
// a plain char can hold for non-ASCII bytes.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

SceneReload::SceneReload(Engine& engine, Options options, std::vector<std::string> changed)
    : engine_(engine), options_(std::move(options)), changed_(std::move(changed)) {}

// load_ discards its own unfinished trees when it goes. built_ holds only objects already taken
// out of a load or build, so nothing is discarded twice.
SceneReload::~SceneReload() {
    load_.reset();
    build_.reset();
    if (!built_.empty()) engine_.world().discardDetached(built_);
}

SceneReload::Status SceneReload::advance(const SceneBuild::Budget& budget) {
    if (status_ != Status::Working) return status_;
    if (!started_) {
        started_ = true;
        checkFiles();
        if (!found_.empty()) return reject();
        // False has two meanings, told apart by found_: no rebuild is needed (Checked), or the
        // build could not be made (Rejected).
        if (!startSceneBuild()) return status_ = found_.empty() ? Status::Checked : reject();
        return status_;
    }
    if (checked_) return swap();
    if (load_) {
        // Failed needs no branch of its own. The load writes its errors into found_, where
        // checkBuild() sees them and rejects.
        SceneLoad::Status s = load_->advance(budget.deadline, budget.objects, budget.spread);
        if (s == SceneLoad::Status::Working) return status_;
        if (s == SceneLoad::Status::Done) {
            built_ = load_->takeRoots();
            origins_ = load_->takeOrigins();
        }
        load_.reset();
    } else if (build_) {
        if (!build_->advance(budget)) return status_;
        std::string error;
        if (!build_->result(built_, error)) found_.error(sceneName_, "", error);
        build_.reset();
    }
    return checkBuild();
}

void SceneReload::checkFiles() {
    AssetCache& cache = engine_.get<AssetCache>();
    for (const std::string& path : changed_) {
        if (isSettings(path)) settingsChanged_ = true;
        // The old entry leaves the cache so that the load in checkAsset() reads the new file, and
        // it is held in forgotten_ for reject() to put back. The type it was cached as is
        // preferred to the guess from its name.
        std::optional<AssetCache::Cached> cached = cache.forget(path);
        std::string type = cached ? cached->type : assetTypeOf(path);
        if (cached) forgotten_.push_back(std::move(*cached));
        if (!type.empty()) checkAsset(path, type, cached.has_value());
    }
    // Always read: a scene's physics check needs the project's layers and tags.
    Diagnostics settingsProblems;
    checkSettings(options_.contentDir, options_.settingsChecks, project_, settingsProblems);
    // Settings problems count only if a settings file is among the changes, so they do not block
    // the reload of, say, a sound.
    if (settingsChanged_) found_.append(settingsProblems);

    std::vector<BuildList::Scene> scenes;
    Diagnostics listProblems;
    BuildList::read(options_.contentDir, scenes, listProblems);
    SceneInfo active = engine_.world().scenes().activeScene();
    sceneName_ = active.name;
    sceneIndex_ = active.buildIndex;
    // Without a match sceneFile_ stays empty, which the later stages take to mean a scene built by
    // code.
    for (const BuildList::Scene& scene : scenes)
        if (sameName(scene.name, active.name)) sceneFile_ = scene.file;
    for (const std::string& path : changed_)
        if (endsWith(path, ".scene.json") && path != sceneFile_) checkOtherScene(path);
}

void SceneReload::checkAsset(const std::string& path, std::string type, bool wasCached) {
    std::error_code ec;
    if (!fs::exists(options_.contentDir / path, ec)) return; // removed: whoever still names it reports it
    AssetCache& cache = engine_.get<AssetCache>();
    std::string error;
    std::shared_ptr<Asset> asset = cache.load(path, type, error);
    if (!asset) {
        found_.error(path, "", error);
    } else if (auto t = std::dynamic_pointer_cast<Template>(asset)) {
        World& world = engine_.world();
        // A template is also built once as detached objects, because some problems show only then;
        // the trial objects are thrown away right after the physics check.
        if (GameObject* root = t->buildDetached(world, found_)) {
            checkPhysicsContent({root}, "/template", true, project_, t->sourceName(), found_);
            world.discardDetached({root});
        }
    }
    // A file nothing had loaded yet is forgotten again, so whoever loads it first picks its type.
    if (!wasCached) cache.forget(path);
}

void SceneReload::checkOtherScene(const std::string& file) {
    std::error_code ec;
    if (!fs::is_regular_file(options_.contentDir / file, ec)) return;
    World& world = engine_.world();
    std::vector<GameObject*> roots;
    std::vector<ContentOrigin> placed;
    // The result can be ignored: errors land in found_, and on failure `roots` comes back empty
    // for the two calls below.
    SceneLoader().load(world, options_.contentDir / file, roots, found_, &placed);
    checkPhysicsContent(roots, "/objects", false, project_, file, found_, placed);
    world.discardDetached(roots);
}

bool SceneReload::startSceneBuild() {
    // Returning false with nothing added to found_ lets advance() end as Checked.
    if (sceneIndex_ < 0) return false;
    // Only other scenes changed: they were checked, and nothing in play uses them.
    bool touchesActive = std::any_of(changed_.begin(), changed_.end(), [&](const std::string& path) {
        // With a.scene.json active, a change to b.scene.json alone does not count, but a change to
        // any file that is not a scene does, whether or not the active scene uses it.
        return !endsWith(path, ".scene.json") || path == sceneFile_;
    });
    if (!touchesActive) return false;
    World& world = engine_.world();
    if (!sceneFile_.empty()) {
        fs::path file = options_.contentDir / sceneFile_;
        load_ = std::make_unique<SceneLoad>(world, file, SceneLoader::displayName(world, file), found_);
        return true;
    }
    std::string error;
    build_ = world.scenes().makeBuild(sceneIndex_, error);
    if (!build_) found_.error(sceneName_, "", error);
    return build_ != nullptr;
}

SceneReload::Status SceneReload::checkBuild() {
    if (!built_.empty() && !sceneFile_.empty())
        checkPhysicsContent(built_, "/objects", false, project_, sceneFile_, found_, origins_);
    // A build that yields no objects must not replace the scene even when nothing was reported. It
    // gets an error of its own, so the rejection has a reason to show.
    if (!found_.empty() || built_.empty()) {
        if (found_.empty())
            found_.error(sceneFile_.empty() ? sceneName_ : sceneFile_, "", "the scene built nothing");
        return reject();
    }
    // The swap comes in the next call, so the check and the swap do not share a frame.
    checked_ = true;
    return status_;
}

SceneReload::Status SceneReload::swap() {
    World& world = engine_.world();
    SceneManager& scenes = world.scenes();
    // The game went to another scene (or is loading one) while this one was rebuilt.
    if (scenes.activeScene().buildIndex != sceneIndex_ || scenes.loading()) {
        world.discardDetached(built_);
        built_.clear();
        return status_ = Status::Checked;
    }
    // The order matters from here on. The places are noted while the old objects are still in the
    // world, and restoreKept() can find the new ones only after replaceActive().
    keep();
    std::vector<GameObject*> roots = std::move(built_);
    // Emptied so that the destructor does not discard objects that were handed to the scene
    // manager.
    built_.clear();
    scenes.replaceActive(roots);
    // The new physics settings are applied only at this point, so a rejected reload does not touch
    // the running ones.
    if (settingsChanged_) engine_.get<PhysicsWorld>().setSettings(project_.physics);
    restoreKept();
    // The old assets were held in case of a rejection; after the swap they are not needed for that
    // any more.
    forgotten_.clear();
    return status_ = Status::Reloaded;
}

// Can be called at any stage: whichever of load_, build_ and built_ is in use gets cleaned up, and
// the others are empty. Then the entries that checkFiles() took out of the cache are put back.
SceneReload::Status SceneReload::reject() {
    load_.reset();
    build_.reset();
    if (!built_.empty()) engine_.world().discardDetached(built_);
    built_.clear();
    AssetCache& cache = engine_.get<AssetCache>();
    for (AssetCache::Cached& cached : forgotten_)
        cache.restore(std::move(cached));
    forgotten_.clear();
    return status_ = Status::Rejected;
}

// Stores path and tag instead of the pointer, because the object itself is replaced by the swap
// and its successor has to be found again.
void SceneReload::keep() {
    kept_.clear();
    for (const std::string& tag : options_.keptTags)
        for (GameObject* object : engine_.world().findAllWithTag(tag))
            kept_.push_back(
                {object->path(), tag, object->transform().position(), object->transform().rotation()});
}

void SceneReload::restoreKept() {
    World& world = engine_.world();
    for (const Kept& k : kept_) {
        GameObject* object = world.findByPath(k.path);
        // An object that is gone from its path, or carries another tag now, is skipped and stays
        // where the new scene put it. kept_ is not emptied, so a second call applies the same
        // places again.
        if (object && object->compareTag(k.tag))
            object->transform().setPositionAndRotation(k.position, k.rotation);
    }
}

} // namespace engine
