#include "engine/content/SceneLoader.h"

#include "engine/content/AssetCache.h"
#include "engine/content/Diagnostics.h"
#include "engine/content/JsonFile.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// A file inside the content root is named by its content path, as designers write it.
std::string displayName(World& world, const std::filesystem::path& file) {
    const std::filesystem::path& root = world.engine().get<AssetCache>().root();
    if (!root.empty()) {
        std::filesystem::path rel = file.lexically_normal().lexically_relative(root.lexically_normal());
        std::string s = rel.generic_string();
        if (!s.empty() && s != "." && s.rfind("..", 0) != 0) return s;
    }
    return file.generic_string();
}

} // namespace

bool SceneLoader::load(World& world, const std::filesystem::path& file, std::vector<GameObject*>& roots,
                       Diagnostics& diagnostics) {
    std::string name = displayName(world, file);
    std::string text, problem;
    if (!JsonFile::readText(file, text, problem)) {
        diagnostics.error(name, "", "cannot read the scene file: " + problem);
        roots.clear();
        return false;
    }
    return loadText(world, text, name, roots, diagnostics);
}

bool SceneLoader::loadText(World& world, std::string_view text, const std::string& fileName,
                           std::vector<GameObject*>& roots, Diagnostics& diagnostics) {
    roots.clear();
    size_t errorsBefore = diagnostics.errorCount();
    nlohmann::json doc;
    std::string problem;
    if (!JsonFile::parse(text, doc, problem)) {
        diagnostics.error(fileName, "", problem);
        return false;
    }
    ObjectBuilder builder(world, fileName, diagnostics);
    try {
        if (!doc.is_object()) {
            diagnostics.error(fileName, "",
                              "expected a scene object {\"objects\": [...]}, found " +
                                  JsonFile::describe(doc));
        } else {
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "objects")
                    diagnostics.warning(fileName, "/" + JsonFile::escapeKey(it.key()),
                                        "unknown key \"" + it.key() +
                                            "\" (ignored); a scene has only \"objects\"");
            auto objects = doc.find("objects");
            if (objects != doc.end()) {
                if (!objects->is_array()) {
                    diagnostics.error(fileName, "/objects",
                                      "expected an array of objects, found " + JsonFile::describe(*objects));
                } else {
                    for (size_t i = 0; i < objects->size(); ++i)
                        builder.build((*objects)[i], "/objects/" + std::to_string(i));
                }
            }
            builder.resolve();
        }
    } catch (const std::exception& e) {
        // Component constructors and loaders are outside this code's control.
        diagnostics.error(fileName, "", std::string("the scene could not be built: ") + e.what());
    }
    if (diagnostics.errorCount() > errorsBefore) {
        world.discardDetached(builder.roots());
        return false;
    }
    roots = builder.roots();
    return true;
}

} // namespace engine
