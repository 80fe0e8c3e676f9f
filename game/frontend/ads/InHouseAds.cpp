/*
 * Resolves scene objects from a root name and child positions, so callers depend on the order of
 * children in the scene. A step that cannot be followed ends in an exception, not a null.
 */
#include "game/frontend/ads/InHouseAds.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <string>

namespace game {

engine::GameObject& InHouseAds::find(const char* name, std::initializer_list<size_t> path) {
    engine::GameObject* object = engine::Engine::current().world().find(name);
    if (!object) throw engine::MissingReference(std::string("no active object named \"") + name + "\"");
    std::string where = name;
    for (size_t index : path) {
        // Path {1} needs at least two children: index 1 against a size of 1 throws.
        if (index >= object->children().size())
            throw engine::MissingReference("\"" + where + "\" has no child " + std::to_string(index));
        object = object->children()[index];
        where += "/" + object->name();
    }
    return *object;
}

void InHouseAds::showFullScreenImage() {
    engine::GameObject& panel = find("Big", {1});
    panel.setActive(true);
    // The image is child 0 of child 0, so both levels are checked before indexing.
    if (panel.children().empty() || panel.children()[0]->children().empty())
        throw engine::MissingReference("the in-house image panel has no image");
    panel.children()[0]->children()[0]->setActive(true);
}

} // namespace game
