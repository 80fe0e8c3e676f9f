/*
 * Reads the build list, checks it entry by entry and registers a factory for each scene with the
 * scene manager. read() does the checking and install() applies the result to the engine. No scene
 * file is opened for its objects here: the factory makes a SceneFileBuild when it is called, and
 * that drives a SceneLoad until it ends. Problems in the list go to the caller's Diagnostics,
 * those of a scene to the build's own, which it writes to the engine log.
 */
#include "engine/content/BuildList.h"

#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/assets/JsonFile.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

const char* const ListFile = "build.json";

// The unsigned char parameter matters: tolower is undefined for negative values other than EOF,
// and a plain char above 127 can be negative.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A scene file of the build list, read and parsed off the main thread and built
// a share each frame; its problems go to the engine log.
class SceneFileBuild : public SceneBuild {
public:
    SceneFileBuild(World& world, const std::filesystem::path& file, std::string label)
        : world_(world), label_(std::move(label)) {
        // An empty path stands for an entry without a usable file. No load is made then, so
        // advance() finishes at once and result() gives the error.
        if (!file.empty())
            load_ = std::make_unique<SceneLoad>(world, file, SceneLoader::displayName(world, file), found_);
    }
    // True means the load has ended, well or badly; result() tells which.
    bool advance(const Budget& budget) override {
        if (!load_) return true;
        status_ = load_->advance(budget.deadline, budget.objects, budget.spread);
        if (status_ == SceneLoad::Status::Working) return false;
        // Reached after success as well as failure, so the warnings of a scene that loaded are
        // logged too.
        found_.writeTo(world_.engine().log());
        return true;
    }
    float progress() const override { return load_ ? load_->progress() : 1.0f; }
    bool result(std::vector<GameObject*>& roots, std::string& error) override {
        if (!load_) {
            error = label_ + " has no usable file in build.json";
            return false;
        }
        // A load that is still working would be taken for a failed one here, so call this after
        // advance() has returned true.
        if (status_ == SceneLoad::Status::Done) {
            roots = load_->takeRoots();
            return true;
        }
        // Gives the count and the first error's text, for example: 2 problem(s) in scene "Town";
        // the first: and then that error. Warnings are passed over.
        error = std::to_string(found_.errorCount()) + " problem(s) in " + label_;
        for (const Diagnostic& d : found_.all())
            if (d.severity == Severity::Error) {
                error += "; the first: " + d.text();
                break;
            }
        return false;
    }

private:
    World& world_;
    std::string label_;
    // Declared before load_, so it is destroyed after the load that reports into it.
    Diagnostics found_;
    std::unique_ptr<SceneLoad> load_;
    SceneLoad::Status status_ = SceneLoad::Status::Working;
};

} // namespace

// Returns false when the list is unreadable, malformed or empty. True can still come with errors
// in the diagnostics: a broken entry stays in `scenes` with its name or file empty.
bool BuildList::read(const std::filesystem::path& contentDir, std::vector<Scene>& scenes,
                     Diagnostics& diagnostics) {
    scenes.clear();
    std::string text, problem;
    if (!JsonFile::readText(contentDir / ListFile, text, problem)) {
        diagnostics.error(ListFile, "", "cannot read the build list: " + problem);
        return false;
    }
    nlohmann::json doc;
    if (!JsonFile::parse(text, doc, problem)) {
        diagnostics.error(ListFile, "", problem);
        return false;
    }
    if (!doc.is_object()) {
        diagnostics.error(ListFile, "", "expected {\"scenes\": [...]}, found " + JsonFile::describe(doc));
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes")
            diagnostics.warning(ListFile, "/" + JsonFile::escapeKey(it.key()),
                                "unknown key \"" + it.key() +
                                    "\" (ignored); the build list has only \"scenes\"");
    auto list = doc.find("scenes");
    if (list == doc.end() || !list->is_array()) {
        // A missing key has no place of its own to point at, so the error then names the
        // document's root.
        diagnostics.error(ListFile, list == doc.end() ? "" : "/scenes",
                          "expected \"scenes\": an array of {\"name\", \"file\"}, found " +
                              (list == doc.end() ? std::string("nothing") : JsonFile::describe(*list)));
        return false;
    }
    if (list->empty()) {
        diagnostics.error(ListFile, "/scenes", "build.json lists no scene, so the game has none to start");
        return false;
    }
    // Every entry keeps its place, so build indexes stay those of the file even
    // when an entry is broken (loading that scene then fails).
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& e = (*list)[i];
        std::string where = "/scenes/" + std::to_string(i);
        Scene scene;
        if (!e.is_object()) {
            diagnostics.error(ListFile, where,
                              "expected {\"name\", \"file\"}, found " + JsonFile::describe(e));
            scenes.push_back(scene);
            continue;
        }
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "name" && it.key() != "file")
                diagnostics.warning(ListFile, where + "/" + JsonFile::escapeKey(it.key()),
                                    "unknown key \"" + it.key() + "\" (ignored)");
        auto name = e.find("name");
        // The order of the tests matters: get<std::string>() throws on a value that is not a
        // string.
        if (name == e.end() || !name->is_string() || name->get<std::string>().empty()) {
            diagnostics.error(ListFile, name == e.end() ? where : where + "/name",
                              "expected a scene name (a non-empty string), found " +
                                  (name == e.end() ? std::string("nothing") : JsonFile::describe(*name)));
        } else {
            // A name used before is reported but kept, so the entry holds both its place and its
            // name. The comparison runs over the earlier entries, and nameless ones are skipped so
            // that broken entries do not clash with each other.
            scene.name = name->get<std::string>();
            for (size_t j = 0; j < scenes.size(); ++j)
                if (!scenes[j].name.empty() && lower(scenes[j].name) == lower(scene.name))
                    diagnostics.error(ListFile, where + "/name",
                                      "scene name \"" + scene.name + "\" is already used by /scenes/" +
                                          std::to_string(j) + " (names are compared ignoring letter case)");
        }
        auto file = e.find("file");
        if (file == e.end() || !file->is_string()) {
            diagnostics.error(ListFile, file == e.end() ? where : where + "/file",
                              "expected the scene file's path, found " +
                                  (file == e.end() ? std::string("nothing") : JsonFile::describe(*file)));
        } else if (AssetCache::normalize(file->get<std::string>()).empty()) {
            diagnostics.error(ListFile, where + "/file",
                              "scene file \"" + file->get<std::string>() +
                                  "\" must be a relative path inside the content directory");
        } else {
            // With an error code the file test below does not throw; a path that cannot be
            // examined counts as not found.
            std::error_code ec;
            scene.file = AssetCache::normalize(file->get<std::string>());
            if (std::string outside = AssetCache::leavesRoot(contentDir, scene.file); !outside.empty()) {
                diagnostics.error(ListFile, where + "/file", "scene file " + outside);
                // Cleared so that install() registers the entry without a file and nothing outside
                // the content directory is loaded. A file that is merely not found keeps its path.
                scene.file.clear();
            } else if (!std::filesystem::is_regular_file(contentDir / scene.file, ec)) {
                diagnostics.error(ListFile, where + "/file", "scene file \"" + scene.file + "\" not found");
            }
        }
        scenes.push_back(scene);
    }
    return true;
}

// The list is read before anything is changed, so a false return leaves the engine as it was.
bool BuildList::install(Engine& engine, const std::filesystem::path& contentDir, Diagnostics& diagnostics) {
    std::vector<Scene> scenes;
    if (!read(contentDir, scenes, diagnostics)) return false;
    engine.get<AssetCache>().setRoot(contentDir);
    ProjectSettings project;
    // Project settings that cannot be read do not stop the install; the physics settings then stay
    // as they are.
    if (ProjectSettings::read(contentDir, project, diagnostics))
        engine.get<PhysicsWorld>().setSettings(project.physics);
    for (const Scene& scene : scenes) {
        // The path is left empty on purpose: contentDir joined with an empty name would give a
        // non-empty path, and SceneFileBuild could not tell the entry is broken.
        std::filesystem::path file = scene.file.empty() ? std::filesystem::path() : contentDir / scene.file;
        std::string label = scene.name.empty() ? "a broken build list entry" : "scene \"" + scene.name + "\"";
        // Broken entries are added as well, or the build indexes of the scenes after them would
        // shift. The factory captures file and label by value because both locals are gone by the
        // time it runs.
        engine.world().scenes().addSceneBuild(scene.name,
                                              [file, label](World& world) -> std::unique_ptr<SceneBuild> {
                                                  return std::make_unique<SceneFileBuild>(world, file, label);
                                              });
    }
    return true;
}

} // namespace engine
