/*
 * Turns a JSON object tree into game objects, as often as it is asked to. Loading goes from file
 * to text to a parsed document and refuses a wrong outer shape there, so building can read the
 * tree without testing it again. Both ways of instantiating build a detached tree first, log what
 * went wrong, and only then place it in the world.
 */
#include "engine/content/Template.h"

#include "engine/assets/Diagnostics.h"
#include "engine/assets/JsonDocument.h"
#include "engine/assets/JsonFile.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

// Defined here because the header only forward-declares JsonDocument, and the unique_ptr member
// needs the complete type to destroy it.
Template::Template() = default;
Template::~Template() = default;

std::shared_ptr<Template> Template::loadFile(const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!JsonFile::readText(file, text, error)) return nullptr;
    return fromText(text, file.generic_string(), error);
}

std::shared_ptr<Template> Template::fromText(std::string_view text, std::string file, std::string& error) {
    auto document = std::make_unique<JsonDocument>();
    if (!document->parse(text, error)) return nullptr;
    simdjson::dom::element root = document->root();
    simdjson::dom::element tree;
    // The type is tested first, so the lookup runs only on an object. A root of [1] or {"objects":
    // []} stops here; {"template": 5} passes and is refused by the next test.
    if (root.type() != simdjson::dom::element_type::OBJECT ||
        root["template"].get(tree) != simdjson::SUCCESS) {
        error = "expected a template file {\"template\": {...}}, found " + JsonValue(root).describe();
        return nullptr;
    }
    if (tree.type() != simdjson::dom::element_type::OBJECT) {
        error = "expected \"template\" to be one object, found " + JsonValue(tree).describe();
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    // simdjson elements point into their document, so the template keeps the whole document for
    // later builds.
    t->document_ = std::move(document);
    t->file_ = std::move(file);
    return t;
}

std::string Template::sourceName() const {
    // A template without an asset path falls back on the name given to fromText.
    return path().empty() ? file_ : path();
}

GameObject* Template::buildDetached(World& world, Diagnostics& diagnostics) const {
    // A default-constructed template has no document and gives null without a diagnostic.
    if (!document_) return nullptr;
    ObjectBuilder builder(world, sourceName(), diagnostics);
    GameObject* root = nullptr;
    try {
        // The unchecked access relies on fromText, which accepts only a document whose "template"
        // is an object.
        root = builder.build(document_->root()["template"].value_unsafe(), "/template");
        builder.resolve();
    } catch (const std::exception& e) {
        diagnostics.error(sourceName(), "/template",
                          std::string("the template could not be built: ") + e.what());
        // When build itself throws, root is still null, so the partial tree is reached through the
        // builder's own list.
        world.discardDetached(builder.roots());
        return nullptr;
    }
    return root;
}

GameObject* Template::instantiate(World& world, GameObject* parent) const {
    Diagnostics diagnostics;
    GameObject* root = buildDetached(world, diagnostics);
    // Written before the null test, so a failed build is logged too.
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
    // The pose is in world space, so it is set once the parent is known.
    root->transform().setPositionAndRotation(position, rotation);
    // Restores the saved flag: a template stored inactive stays inactive.
    root->setActive(active);
    return root;
}

} // namespace engine
