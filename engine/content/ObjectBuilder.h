#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class AssetCache;
class Component;
class Diagnostics;
class EventList;
class GameObject;
class TypeRegistry;
class World;
struct FieldType;
struct OperationInfo;
struct TypeInfo;

// Turns object trees written as JSON into detached objects: names, tags,
// layers, transforms and components with their fields. Object and component
// references and event calls are collected while building and resolved by
// resolve() against the whole set of trees built, so references may point
// forward. Problems go to the diagnostics; building goes on past them.
class ObjectBuilder {
public:
    ObjectBuilder(World& world, std::string file, Diagnostics& diagnostics);

    // Builds one root object tree; `where` is its JSON pointer. Null when the
    // value is not an object with a name.
    GameObject* build(const nlohmann::json& object, const std::string& where);
    // Resolves every reference and event call collected so far. The JSON given
    // to build() must still be alive.
    void resolve();

    const std::vector<GameObject*>& roots() const { return roots_; }

    // Puts a detached tree into the world under `parent` (or at the root). It
    // goes in switched off, so no callback runs before it hangs in its place;
    // switching it back on runs awake and onEnable as for any object that
    // becomes active.
    static void place(World& world, GameObject* root, GameObject* parent);

private:
    struct PathEntry {
        GameObject* object = nullptr;
        int count = 0;
    };
    struct PendingRef {
        void* address;
        const FieldType* type;
        std::string path;
        std::string where;
    };
    struct PendingCall {
        EventList* list;
        const nlohmann::json* call;
        std::string where;
    };

    GameObject* buildObject(const nlohmann::json& j, const std::string& where, GameObject* parent,
                            const std::string& parentKey, int depth);
    void applyTransform(GameObject& o, const nlohmann::json& j, const std::string& where);
    void buildComponent(GameObject& o, const nlohmann::json& j, const std::string& where);
    void writeField(void* address, const FieldType& type, const nlohmann::json& value,
                    const std::string& where);
    void collectCalls(EventList& list, const nlohmann::json& value, const std::string& where);
    void resolveRef(const PendingRef& ref);
    void resolveCall(const PendingCall& call);
    const OperationInfo* chooseOverload(const TypeInfo& type, std::string_view opName,
                                        const std::vector<const OperationInfo*>& ops,
                                        const nlohmann::json* arg, const nlohmann::json* argType,
                                        const std::string& where);

    // The object at an absolute path, or null after reporting why.
    GameObject* lookup(std::string_view path, const std::string& where);
    // The component a reference names ("/A/B" or "/A/B#Type"), assigned through
    // `assign`; reports a dangling or mistyped reference.
    Component* lookupComponent(std::string_view path, const std::string& refType,
                               const std::function<bool(Component*)>& accept, const std::string& where);

    bool readFloat(const nlohmann::json& v, float& out, const std::string& where, const char* what);
    bool readFloats(const nlohmann::json& v, float* out, size_t n, const std::string& where,
                    const char* what);
    bool readInt(const nlohmann::json& v, int32_t& out, const std::string& where, const char* what);
    bool readEnum(const nlohmann::json& v, const std::vector<std::pair<std::string, int>>& names, int& out,
                  const std::string& where);
    void error(const std::string& where, std::string message);
    void warning(const std::string& where, std::string message);

    World& world_;
    TypeRegistry& types_;
    AssetCache& assets_;
    std::string file_;
    Diagnostics& diagnostics_;
    std::vector<GameObject*> roots_;
    // Every object by its path key ("/Root/Child"); count > 1 when siblings share a name.
    std::unordered_map<std::string, PathEntry> paths_;
    std::vector<PendingRef> refs_;
    std::vector<PendingCall> calls_;
};

} // namespace engine
