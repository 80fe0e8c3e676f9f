#include "engine/content/Template.h"

#include "engine/content/Diagnostics.h"
#include "engine/content/JsonFile.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

namespace engine {

Template::Template() = default;
Template::~Template() = default;

std::shared_ptr<Template> Template::loadFile(const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!JsonFile::readText(file, text, error)) return nullptr;
    return fromText(text, file.generic_string(), error);
}

std::shared_ptr<Template> Template::fromText(std::string_view text, std::string file, std::string& error) {
    nlohmann::json doc;
    if (!JsonFile::parse(text, doc, error)) return nullptr;
    if (!doc.is_object() || !doc.contains("template")) {
        error = "expected a template file {\"template\": {...}}, found " + JsonFile::describe(doc);
        return nullptr;
    }
    if (!doc["template"].is_object()) {
        error = "expected \"template\" to be one object, found " + JsonFile::describe(doc["template"]);
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->tree_ = std::make_unique<nlohmann::json>(std::move(doc["template"]));
    t->file_ = std::move(file);
    return t;
}

std::string Template::sourceName() const {
    return path().empty() ? file_ : path();
}

GameObject* Template::buildDetached(World& world, Diagnostics& diagnostics) const {
    if (!tree_) return nullptr;
    ObjectBuilder builder(world, sourceName(), diagnostics);
    GameObject* root = nullptr;
    try {
        root = builder.build(*tree_, "/template");
        builder.resolve();
    } catch (const std::exception& e) {
        diagnostics.error(sourceName(), "/template",
                          std::string("the template could not be built: ") + e.what());
        world.discardDetached(builder.roots());
        return nullptr;
    }
    return root;
}

GameObject* Template::instantiate(World& world, GameObject* parent) const {
    Diagnostics diagnostics;
    GameObject* root = buildDetached(world, diagnostics);
    diagnostics.writeTo(world.engine().log());
    if (root) ObjectBuilder::place(world, root, parent);
    return root;
}

GameObject* Template::instantiate(World& world, Vec3 position, Quat rotation, GameObject* parent) const {
    Diagnostics diagnostics;
    GameObject* root = buildDetached(world, diagnostics);
    diagnostics.writeTo(world.engine().log());
    if (!root) return nullptr;
    // Placed before it is switched on, so awake and onEnable see the final pose.
    bool active = root->activeSelf();
    root->setActive(false);
    ObjectBuilder::place(world, root, parent);
    root->transform().setPositionAndRotation(position, rotation);
    root->setActive(active);
    return root;
}

} // namespace engine
