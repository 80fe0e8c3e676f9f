#include "engine/content/Validator.h"

#include "engine/content/AssetCache.h"
#include "engine/content/BuildList.h"
#include "engine/content/Diagnostics.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsContentCheck.h"

#include <set>

namespace engine {

int validateContent(Engine& engine, const std::filesystem::path& contentDir, std::ostream& out) {
    Diagnostics found;
    AssetCache& assets = engine.get<AssetCache>();
    if (assets.root() != contentDir) {
        // Assets cached from another directory would hide this one's files.
        assets.clear();
        assets.setRoot(contentDir);
    }
    World& world = engine.world();

    ProjectSettings project;
    ProjectSettings::read(contentDir, project, found);

    std::vector<BuildList::Scene> scenes;
    size_t sceneCount = 0;
    if (BuildList::read(contentDir, scenes, found)) {
        for (const BuildList::Scene& scene : scenes) {
            if (scene.file.empty()) continue;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(contentDir / scene.file, ec))
                continue; // reported by read()
            std::vector<GameObject*> roots;
            std::vector<ContentOrigin> placed;
            SceneLoader().load(world, contentDir / scene.file, roots, found, &placed);
            checkPhysicsContent(roots, "/objects", false, project, scene.file, found, placed);
            world.discardDetached(roots);
            ++sceneCount;
        }
    }
    // Templates are found through the fields that name them; checking one may
    // reach further templates, so go on until no unchecked one is left.
    std::set<const Asset*> checked;
    for (bool more = true; more;) {
        more = false;
        for (const std::shared_ptr<Asset>& asset : assets.loaded()) {
            auto t = std::dynamic_pointer_cast<Template>(asset);
            if (!t || !checked.insert(t.get()).second) continue;
            more = true;
            if (GameObject* root = t->buildDetached(world, found)) {
                checkPhysicsContent({root}, "/template", true, project, t->sourceName(), found);
                world.discardDetached({root});
            }
        }
    }

    for (const Diagnostic& d : found.all())
        out << d.text() << "\n";
    if (found.all().size() < found.count())
        out << (found.count() - found.all().size()) << " further problems not shown\n";
    out << "checked build.json, " << ProjectSettings::FileName << ", " << sceneCount << " scene(s) and "
        << checked.size() << " template(s): ";
    if (found.empty())
        out << "no problems\n";
    else
        out << found.count() << " problem(s) (" << found.errorCount() << " error(s), " << found.warningCount()
            << " warning(s))\n";
    return static_cast<int>(found.count());
}

} // namespace engine
