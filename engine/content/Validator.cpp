/*
 * Checks a content directory by really building what it holds and collecting every problem in one
 * Diagnostics. Settings come first, because the physics checks of scenes and templates need the
 * project settings. Each scene is then built detached, checked and discarded, which also brings
 * the templates it names into the asset cache. The templates found there are treated the same way
 * until a pass finds no new one, and the report is printed last.
 */
#include "engine/content/Validator.h"

#include "engine/ads/AdNetworks.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/assets/JsonFile.h"
#include "engine/content/BuildList.h"
#include "engine/content/PhysicsContentCheck.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"

#include <set>

namespace engine {

namespace {

// A problem written "file: place: reason" as a diagnostic of that file and place.
void addProblem(const std::string& problem, Diagnostics& found) {
    // Splits at the first two separators; later ones stay in the reason. For "a.json: $: bad",
    // file is 6 and place is 9, giving "a.json", "$" and "bad".
    size_t file = problem.find(": ");
    // Without a first separator the search is skipped, since npos + 2 would wrap round to 1 and
    // look from there.
    size_t place = file == std::string::npos ? file : problem.find(": ", file + 2);
    // With one separator the place stays empty, as in "a.json: bad"; with none the whole text
    // becomes the message and the file is empty too.
    if (place == std::string::npos) {
        found.error(file == std::string::npos ? std::string() : problem.substr(0, file), "",
                    file == std::string::npos ? problem : problem.substr(file + 2));
        return;
    }
    found.error(problem.substr(0, file), problem.substr(file + 2, place - file - 2),
                problem.substr(place + 2));
}

// The simulated ad networks' behaviours, when the content has a settings file for them.
void checkAdNetworks(const std::filesystem::path& contentDir, std::vector<std::string>& problems) {
    const std::string name = "settings/ad_networks.json";
    std::error_code ec;
    // The file is optional, so its absence is no problem. With the error code the test does not
    // throw, and a failed lookup counts as absent.
    if (!std::filesystem::exists(contentDir / name, ec)) return;
    // A non-empty result is the rest of the sentence begun by "the file", and the file is then not
    // read.
    if (std::string outside = AssetCache::leavesRoot(contentDir, name); !outside.empty()) {
        problems.push_back(name + ": $: the file " + outside);
        return;
    }
    std::string text, problem;
    if (!JsonFile::readText(contentDir / name, text, problem)) {
        problems.push_back(name + ": $: " + problem);
        return;
    }
    std::string error;
    if (!AdNetworks::checkSettings(text, name, error)) problems.push_back(error);
}

} // namespace

// The project settings report straight into the diagnostics, while the other checks return strings
// that are converted afterwards in the order they were added.
void checkSettings(const std::filesystem::path& contentDir, const std::vector<SettingsCheck>& settingsChecks,
                   ProjectSettings& project, Diagnostics& found) {
    ProjectSettings::read(contentDir, project, found);
    std::vector<std::string> settingsProblems;
    checkAdNetworks(contentDir, settingsProblems);
    for (const SettingsCheck& check : settingsChecks)
        check(contentDir, settingsProblems);
    for (const std::string& problem : settingsProblems)
        addProblem(problem, found);
}

int validateContent(Engine& engine, const std::filesystem::path& contentDir, std::ostream& out,
                    const std::vector<SettingsCheck>& settingsChecks) {
    Diagnostics found;
    AssetCache& assets = engine.get<AssetCache>();
    // Paths compare by spelling, so "data" and "./data" count as different directories and empty
    // the cache as well.
    if (assets.root() != contentDir) {
        // Assets cached from another directory would hide this one's files.
        assets.clear();
        assets.setRoot(contentDir);
    }
    World& world = engine.world();

    ProjectSettings project;
    checkSettings(contentDir, settingsChecks, project, found);

    std::vector<BuildList::Scene> scenes;
    size_t sceneCount = 0;
    if (BuildList::read(contentDir, scenes, found)) {
        for (const BuildList::Scene& scene : scenes) {
            // Scenes skipped here or by the file test below are left out of the scene count in the
            // summary.
            if (scene.file.empty()) continue;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(contentDir / scene.file, ec))
                continue; // reported by read()
            std::vector<GameObject*> roots;
            std::vector<ContentOrigin> placed;
            SceneLoader().load(world, contentDir / scene.file, roots, found, &placed);
            checkPhysicsContent(roots, "/objects", false, project, scene.file, found, placed);
            // Discarded only after the physics check, which still reads these objects.
            world.discardDetached(roots);
            ++sceneCount;
        }
    }
    // Templates are found through the fields that name them; checking one may
    // reach further templates, so go on until no unchecked one is left.
    std::set<const Asset*> checked;
    // If template A brings in template B, B is checked in this pass or the next. The loop ends
    // after a pass that adds nothing to the set, so templates naming each other cannot keep it
    // going.
    for (bool more = true; more;) {
        more = false;
        for (const std::shared_ptr<Asset>& asset : assets.loaded()) {
            auto t = std::dynamic_pointer_cast<Template>(asset);
            // Marked before building, so a template that fails is reported once, not retried, and
            // still counted in the summary.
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
    // The list can hold fewer entries than were counted: with 100 kept out of 130, this prints 30.
    if (found.all().size() < found.count())
        out << (found.count() - found.all().size()) << " further problems not shown\n";
    out << "checked build.json, " << ProjectSettings::FileName << ", " << sceneCount << " scene(s) and "
        << checked.size() << " template(s): ";
    if (found.empty())
        out << "no problems\n";
    else
        out << found.count() << " problem(s) (" << found.errorCount() << " error(s), " << found.warningCount()
            << " warning(s))\n";
    // The full count, including problems that were not printed.
    return static_cast<int>(found.count());
}

} // namespace engine
