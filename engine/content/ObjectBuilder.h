#pragma once

#include "engine/content/ContentOrigin.h"
#include "engine/reflect/Binder.h"
#include "engine/reflect/DataValue.h"
#include "engine/reflect/FieldContext.h"

#include <simdjson.h>

#include <chrono>
#include <cstdint>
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
class PlacedFiles;
class TypeRegistry;
class World;
struct FieldType;
struct OperationInfo;
struct TypeInfo;
struct TypeInfo;

// Turns object trees written as JSON into detached objects: names, tags,
// layers, transforms and components with their fields. Object and component
// references and event calls are collected while building and resolved by
// resolve() against the whole set of trees built, so references may point
// forward. Problems go to the diagnostics; building goes on past them.
//
// Building can be spread over several calls: queue() takes an array of root
// objects and step() builds objects, in file order, until a deadline.
class ObjectBuilder : private ReadContext, private ArgumentResolver {
public:
    using Clock = std::chrono::steady_clock;

    ObjectBuilder(World& world, std::string file, Diagnostics& diagnostics);
    ~ObjectBuilder() override;

    // Builds one root object tree at once; `where` is its JSON pointer. Null
    // when the value is not an object with a name.
    GameObject* build(simdjson::dom::element object, std::string_view where);
    // Queues an array of root objects (at `where`) for step().
    void queue(simdjson::dom::array objects, std::string where);
    // Builds queued objects until `deadline` and at most `objects` of them (at
    // least one); true when none is left.
    bool step(Clock::time_point deadline, size_t objects = SIZE_MAX);
    // Objects built so far.
    size_t built() const { return built_; }
    // Resolves every reference and event call collected so far and reports the
    // references that the components need but the file leaves unset. The
    // document given to build() and queue() must still be alive.
    void resolve();

    const std::vector<GameObject*>& roots() const { return roots_; }

    // Lets the lists of objects name files placed by reference ({"file": ...}),
    // read beforehand; without them such an entry is an error. `placed` must
    // outlive the builder.
    void setPlacedFiles(const PlacedFiles* placed) { placed_ = placed; }
    // The root object of every placed file built, with its file and place there.
    const std::vector<ContentOrigin>& origins() const { return origins_; }

    // Puts a detached tree into the world under `parent` (or at the root). It
    // goes in switched off, so no callback runs before it hangs in its place;
    // switching it back on runs awake and onEnable as for any object that
    // becomes active.
    static void place(World& world, GameObject* root, GameObject* parent);

private:
    // An array of objects being built: the next element and where it belongs.
    struct Pending {
        simdjson::dom::array::iterator next, end;
        GameObject* parent;
        uint32_t parentNode;
        uint32_t file;
        std::string where;
        size_t index;
        int depth;
    };
    // One name under one parent in the tables used to resolve paths; count > 1
    // when siblings share the name (their children share one node).
    // Its components are components_[firstComponent, firstComponent + componentCount).
    struct Node {
        GameObject* object;
        uint32_t count;
        uint32_t firstComponent = 0;
        uint32_t componentCount = 0;
    };
    // One slot of the open-addressing table from (parent node, name) to node
    // (node 0, the root, marks a free slot). The names are copied one after the
    // other into names_, so a lookup reads compact tables only, not the objects
    // scattered over the heap: the cost per lookup stays flat as scenes grow.
    struct Slot {
        uint64_t hash = 0;
        uint32_t nameOffset = 0;
        uint32_t nameLength = 0;
        uint32_t parent = 0;
        uint32_t node = 0;
    };
    // A built component with its type, kept next to its object's siblings.
    struct NodeComponent {
        const TypeInfo* type;
        Component* component;
    };
    // A path resolved lately (references to one object come close together),
    // kept as a copy: short paths only.
    struct RecentPath {
        static constexpr size_t Capacity = 62;
        char path[Capacity];
        uint8_t length = 0;
        uint32_t node = 0;
        bool is(std::string_view p) const { return node != 0 && p == std::string_view(path, length); }
    };
    // A place in the file kept for later messages: a span of wheres_.
    struct Where {
        uint32_t offset;
        uint32_t length;
        uint32_t file;
    };
    struct PendingRef {
        void* address;
        const FieldType* type;
        std::string_view path;
        Where where;
    };
    // An event call to resolve, its keys read while the call was at hand (the last of a
    // repeated key counts): resolving then reads neither the call nor its names again
    // from the document, which a large scene no longer holds in the cache.
    struct PendingCall {
        EventList* list;
        simdjson::dom::element target, call, arg, argType;
        // The target's path and the call's name when they are strings.
        std::string_view targetPath, callName;
        bool hasTarget = false, hasCall = false, hasArg = false, hasArgType = false;
        bool targetIsText = false, callIsText = false;
        // A true, false, null or number argument, copied out of the document.
        bool argIsScalar = false;
        ScalarValue scalarArg;
        Where where;
    };
    struct BuiltComponent {
        Component* component;
        Where where;
    };

    GameObject* buildObject(simdjson::dom::element e, GameObject* parent, uint32_t parentNode, int depth);
    // Builds the object of the placed file `name` in place of the entry at where_.
    GameObject* buildPlaced(std::string_view name, GameObject* parent, uint32_t parentNode, int depth);
    void applyTransform(GameObject& o, simdjson::dom::element e);
    void buildComponent(GameObject& o, simdjson::dom::element e);
    void resolveRef(const PendingRef& ref, uint32_t node);
    // Asks for the memory of the object at `node` and its components (first their
    // own lines, then, once those are in, the tokens they point to).
    void prefetchNode(uint32_t node, bool tokens) const;
    // `targetNode` is the target's node in the path tables (0 when it is not there).
    void resolveCall(const PendingCall& call, uint32_t targetNode);
    void checkNeededReferences();
    // Reports each key written more than once; true when there was one.
    bool reportDuplicateKeys(simdjson::dom::object object);

    // The object at an absolute path, or null (after reporting why when `report`).
    GameObject* lookup(std::string_view path, const std::string& where, bool report = true);
    // The node of the object at an absolute path when the path tables hold it
    // (0 for an object inside a model, or none).
    uint32_t lookupNode(std::string_view path);
    // The first component of `node` whose type is `type` or derives from it.
    Component* nodeComponent(uint32_t node, const TypeInfo& type) const;
    // The object at `rest` (names below `holder`, "A/B") among the nodes of the
    // model on `holder` (at `holderPath`), which are made for the purpose. Null when
    // there is none; `problem` then says which step failed once the path has
    // entered the model.
    GameObject* lookupModelNode(GameObject& holder, std::string_view holderPath, std::string_view rest,
                                std::string& problem);
    // The component a reference names ("/A/B" or "/A/B#Type") that `accept` takes;
    // `node` is the path's node when the caller has looked it up already.
    // The place is `where` followed by `suffix`, spelt out only for a message.
    Component* lookupComponent(std::string_view path, const std::string& refType,
                               const std::function<bool(Component*)>& accept, Where where, const char* suffix,
                               uint32_t node = UINT32_MAX);

    // ReadContext: problems at the current place, deferred references and calls.
    void error(std::string message) override;
    void enter(size_t index) override;
    void leave() override;
    void deferReference(void* address, const FieldType& type, std::string_view path) override;
    void deferCalls(EventList& list, const DataValue& calls) override;
    std::shared_ptr<Asset> asset(std::string_view path, const std::string& type) override;
    // ArgumentResolver: arguments of event calls.
    GameObject* object(std::string_view path, std::string& problem) override;
    Component* component(std::string_view path, const TypeInfo* type, const std::string& typeName,
                         std::string& problem) override;
    std::shared_ptr<Asset> asset(std::string_view path, const std::string& type,
                                 std::string& problem) override;

    void errorAt(const std::string& where, std::string message);
    void warningAt(const std::string& where, std::string message);
    void warning(std::string message);
    // The node of `name` under `parent`, or 0 when there is none.
    uint32_t findChild(uint32_t parent, std::string_view name) const;
    // The node of `name` under `parent`, added when new (`added` then true).
    uint32_t addChild(uint32_t parent, std::string_view name, GameObject* object);
    Where keep() {
        Where w{static_cast<uint32_t>(wheres_.size()), static_cast<uint32_t>(where_.size()), file_};
        wheres_ += where_;
        return w;
    }
    std::string place(Where w) const { return wheres_.substr(w.offset, w.length); }
    // Appends "/key" to the current place; the returned length restores it.
    size_t push(std::string_view key);
    size_t push(size_t index);
    void pop(size_t length) { where_.resize(length); }

    World& world_;
    TypeRegistry& types_;
    AssetCache& assets_;
    Binder binder_;
    // The files objects come from (the first is the one being built, the rest
    // placed files) and the index of the current one.
    std::vector<std::string> files_;
    uint32_t file_ = 0;
    const PlacedFiles* placed_ = nullptr;
    std::vector<ContentOrigin> origins_;
    Diagnostics& diagnostics_;
    std::vector<GameObject*> roots_;
    std::vector<Pending> pending_;
    size_t built_ = 0;
    // The current JSON pointer, grown and cut back as the builder walks.
    std::string where_;
    std::vector<size_t> entered_;
    // Path tables: nodes_[0] stands for the scene root.
    std::vector<Node> nodes_;
    std::vector<Slot> slots_;
    size_t slotsUsed_ = 0;
    std::string names_;
    std::vector<NodeComponent> components_;
    RecentPath recent_[4];
    uint32_t recentNext_ = 0;
    // The places kept for later messages, one after the other.
    std::string wheres_;
    std::vector<PendingRef> refs_;
    std::vector<PendingCall> calls_;
    std::vector<BuiltComponent> needy_;
    // Where the call being resolved was written (for problems its arguments raise).
    Where callWhere_{0, 0, 0};
    // Keys of the object being checked for repeats.
    std::vector<std::string_view> keys_;
};

} // namespace engine
