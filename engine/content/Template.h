#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/Asset.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Diagnostics;
class JsonDocument;
class GameObject;
class World;

// A saved object tree ({"template": {...}}) that can be copied into the world
// any number of times. Each copy gets every field value, event list and
// reference of the file; paths inside the template are absolute from its root
// ("/Ball/Splash") and resolve inside each copy.
class Template : public Asset {
public:
    static constexpr const char* AssetType = "Template";

    // Parses a template file; null with `error` (line and column for malformed JSON).
    static std::shared_ptr<Template> loadFile(const std::filesystem::path& file, std::string& error);
    // From text already in memory; `file` names it in messages.
    static std::shared_ptr<Template> fromText(std::string_view text, std::string file, std::string& error);

    Template();
    ~Template() override;

    // A live copy under `parent` (or at the root), keeping the template's local
    // transform. Problems are written to the engine log; the copy is still made.
    GameObject* instantiate(World& world, GameObject* parent = nullptr) const;
    // A live copy placed at a world position and rotation.
    GameObject* instantiate(World& world, Vec3 position, Quat rotation, GameObject* parent = nullptr) const;

    // Builds one detached copy (World::createDetached) and reports its problems;
    // null when the tree has no root object. The validator uses it to check a
    // template; World::addLoaded or discardDetached takes it from there.
    GameObject* buildDetached(World& world, Diagnostics& diagnostics) const;

    // The file name used in messages (the content path once loaded through the cache).
    std::string sourceName() const;

private:
    std::unique_ptr<JsonDocument> document_; // its "template" member is the object tree
    std::string file_;
};

} // namespace engine
