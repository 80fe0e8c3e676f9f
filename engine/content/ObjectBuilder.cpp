/*
 * Turns parsed JSON into detached game objects with components, in two phases. build(), or queue()
 * and step(), create the objects from a stack of pending child lists, and the references and event
 * calls found on the way are just recorded. resolve() then looks up the recorded paths and binds
 * the calls; it must wait for the last object, since a path may name one written later. The
 * records point into the parsed document, which has to live until then. file_ and where_ carry the
 * current source place, so messages can name the file and JSON pointer.
 */
#include "engine/content/ObjectBuilder.h"

#include "engine/animation/ModelInstance.h"

#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/assets/JsonDocument.h"
#include "engine/assets/JsonFile.h"
#include "engine/content/PlacedFiles.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/NameHints.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/ValueReaders.h"

#include <algorithm>
#include <unordered_set>

namespace engine {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using JsonObject = simdjson::dom::object;

namespace {

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string describe(element e) {
    return JsonValue(e).describe();
}

// `e` as a scalar value of the same kind, when it is true, false, null or a number
// (that JsonValue reads the same way).
bool scalar(element e, ScalarValue& out) {
    int64_t n = 0;
    double d = 0;
    bool b = false;
    switch (e.type()) {
    case element_type::BOOL:
        out = ScalarValue::ofBool(e.get_bool().get(b) == simdjson::SUCCESS && b);
        return true;
    case element_type::NULL_VALUE:
        out = ScalarValue::ofNull();
        return true;
    case element_type::INT64:
        if (e.get_int64().get(n) != simdjson::SUCCESS) return false;
        out = ScalarValue::ofInt(n);
        return true;
    case element_type::DOUBLE:
        if (e.get_double().get(d) != simdjson::SUCCESS) return false;
        out = ScalarValue::ofNumber(d);
        return true;
    // Strings, arrays, objects and integers above the int64 range, which simdjson types as UINT64,
    // end here. resolveCall() then passes the JSON value itself to the binder.
    default:
        return false;
    }
}

// Goes up the chain of base types, so a misspelt inherited field gets a suggestion too.
std::vector<std::string> fieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const TypeInfo* t = &type; t; t = t->base)
        for (auto& f : t->fields)
            names.push_back(f.name);
    return names;
}

std::vector<std::string> typeNames(const TypeRegistry& types) {
    std::vector<std::string> names;
    for (const TypeInfo* t : types.all())
        names.push_back(t->name);
    return names;
}

// The index of `key` in `known`, or -1.
template <size_t N> int keyIndex(std::string_view key, const char* const (&known)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (key == known[i]) return static_cast<int>(i);
    return -1;
}

template <size_t N> std::vector<std::string> keyList(const char* const (&known)[N]) {
    return std::vector<std::string>(known, known + N);
}

// The order must match the ObjectKey enum below: keyIndex() gives a position in this list, and
// buildObject() uses it as the index into its slots.
const char* const ObjectKeys[] = {"name", "tag", "layer", "active", "transform", "components", "children"};
enum ObjectKey { Name, Tag, Layer, Active, TransformKey, Components, Children, ObjectKeyCount };
// applyTransform() relies on this order, both for its branches and for the texts of its messages.
const char* const TransformKeys[] = {"position", "rotation", "scale"};
// The positions are the case labels 0 to 3 in deferCalls(), so a new key belongs at the end.
const char* const CallKeys[] = {"target", "call", "arg", "argType"};

} // namespace

namespace {
// With the parent mixed in, equal names under different parents, such as /A/Door and /B/Door,
// usually start at different slots instead of crowding one.
uint64_t childHash(uint32_t parent, std::string_view name) {
    // FNV-1a over the name, mixed with the parent node.
    uint64_t h = 1469598103934665603ull ^ (static_cast<uint64_t>(parent) * 0x9E3779B97F4A7C15ull);
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // The slot is taken from the low bits, so the high bits are folded down into them.
    return h ^ (h >> 29);
}
} // namespace

// Looks a name up by open addressing with linear probing. 0 can mean "no such child" because node
// 0 is the scene root, which is nobody's child.
uint32_t ObjectBuilder::findChild(uint32_t parent, std::string_view name) const {
    if (slots_.empty()) return 0;
    uint64_t h = childHash(parent, name);
    // Works as a mask because the table's size is a power of two: it starts at 64 and doubles.
    size_t mask = slots_.size() - 1;
    // The loop has no end test of its own; it stops because addChild() leaves at least half of the
    // slots empty.
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.node == 0) return 0;
        // The cheap comparisons come first. The name still has to be compared, as two different
        // names can share a hash.
        if (s.hash == h && s.parent == parent &&
            std::string_view(names_).substr(s.nameOffset, s.nameLength) == name)
            return s.node;
    }
}

// Registers an object under its parent and returns its node, which is an existing one when a
// sibling already has the name. That node keeps pointing at the first of them.
uint32_t ObjectBuilder::addChild(uint32_t parent, std::string_view name, GameObject* object) {
    // Keeps the table at most half full: 64 slots hold 32 names, and the 33rd doubles the table.
    // An empty table passes this test too and gets its first 64 slots.
    if ((slotsUsed_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.node == 0) continue;
            // The stored hash saves reading the names again, and no comparison is needed because
            // the old entries already differ from each other.
            size_t i = s.hash & mask;
            while (slots_[i].node != 0)
                i = (i + 1) & mask;
            slots_[i] = s;
        }
    }
    uint64_t h = childHash(parent, name);
    size_t mask = slots_.size() - 1;
    size_t i = h & mask;
    for (;; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.node == 0) break;
        if (s.hash == h && s.parent == parent &&
            std::string_view(names_).substr(s.nameOffset, s.nameLength) == name) {
            // Siblings that share a name share one node, so paths through them are ambiguous.
            ++nodes_[s.node].count;
            // A path remembered while this name was still unique may run through it. Clearing the
            // nodes keeps lookupNode() from handing out the old target.
            for (RecentPath& r : recent_)
                r.node = 0;
            return s.node;
        }
    }
    auto node = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back({object, 1});
    // The names lie end to end in one string, and a slot holds an offset instead of a view because
    // that string may move as it grows.
    slots_[i] = {h, static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(name.size()), parent, node};
    names_ += name;
    ++slotsUsed_;
    return node;
}

ObjectBuilder::ObjectBuilder(World& world, std::string file, Diagnostics& diagnostics)
    : world_(world), types_(world.engine().types()), assets_(world.engine().get<AssetCache>()),
      binder_(types_), diagnostics_(diagnostics) {
    // File 0 is the builder's own file; the files placed in it are added behind it as they come
    // up.
    files_.push_back(std::move(file));
    // Node 0 is the scene root. It has no object, which leaves the number free to mean "not found"
    // elsewhere.
    nodes_.push_back({nullptr, 1});
}

ObjectBuilder::~ObjectBuilder() = default;

// The place comes from the caller but the file from file_, so code that reports on a recorded
// place must set file_ to match first, as resolve() does.
void ObjectBuilder::errorAt(const std::string& where, std::string message) {
    diagnostics_.error(files_[file_], where, std::move(message));
}

void ObjectBuilder::warningAt(const std::string& where, std::string message) {
    diagnostics_.warning(files_[file_], where, std::move(message));
}

void ObjectBuilder::error(std::string message) {
    diagnostics_.error(files_[file_], where_, std::move(message));
}

void ObjectBuilder::warning(std::string message) {
    diagnostics_.warning(files_[file_], where_, std::move(message));
}

// Appends a key to the current JSON pointer and returns the length before it, which pop() needs to
// undo the step. The pointer syntax reserves two characters, so the key a/b is written as a~1b and
// a~b as a~0b.
size_t ObjectBuilder::push(std::string_view key) {
    size_t length = where_.size();
    where_ += '/';
    for (char c : key) {
        if (c == '~')
            where_ += "~0";
        else if (c == '/')
            where_ += "~1";
        else
            where_ += c;
    }
    return length;
}

size_t ObjectBuilder::push(size_t index) {
    size_t length = where_.size();
    where_ += '/';
    where_ += std::to_string(index);
    return length;
}

// Keeps the old length on a stack for leave(), so nested indexes are undone last one first. The
// calls must pair up: leave() on an empty stack is undefined.
void ObjectBuilder::enter(size_t index) {
    entered_.push_back(push(index));
}

void ObjectBuilder::leave() {
    pop(entered_.back());
    entered_.pop_back();
}

// The root is switched off while it is added and parented and gets its own active state back last,
// so it becomes active with its final parent in place. A root that was inactive stays so.
void ObjectBuilder::place(World& world, GameObject* root, GameObject* parent) {
    bool active = root->activeSelf();
    root->setActive(false);
    world.addLoaded({root});
    if (parent) root->transform().setParent(&parent->transform(), false);
    root->setActive(active);
}

// Builds one object with its whole tree at once. A null return means the object itself could not
// be made; problems further down are reported and leave the root in place.
GameObject* ObjectBuilder::build(element object, std::string_view where) {
    where_ = std::string(where);
    GameObject* root = buildObject(object, nullptr, 0, 0);
    if (root) roots_.push_back(root);
    ++built_;
    // buildObject() merely queues the children, so they are built here. Lists queued earlier and
    // still pending are worked off as well.
    step(Clock::time_point::max());
    return root;
}

void ObjectBuilder::queue(array objects, std::string where) {
    pending_.push_back({objects.begin(), objects.end(), nullptr, 0, file_, std::move(where), 0, 0});
}

// Builds objects until the lists are used up (true) or the budget is spent (false, call again).
// The last list is worked on first, so an object's descendants come before its next sibling.
bool ObjectBuilder::step(Clock::time_point deadline, size_t objects) {
    bool first = true;
    size_t made = 0;
    // Without a deadline the clock is not read at all.
    bool timed = deadline != Clock::time_point::max();
    while (!pending_.empty()) {
        Pending& p = pending_.back();
        // A used-up list is dropped here and not when its last object is taken. buildPlaced()
        // therefore still finds the list's file on the stack while that object and its descendants
        // are built.
        if (p.next == p.end) {
            pending_.pop_back();
            continue;
        }
        // The first object is exempt from the budget, so a call that starts after its deadline
        // still makes progress.
        if (!first && (made >= objects || (timed && Clock::now() >= deadline))) return false;
        first = false;
        ++made;
        element e = *p.next;
        ++p.next;
        // Lists of different files and depths take turns on the stack, so place and file are set
        // again from the list for each object.
        where_ = p.where;
        file_ = p.file;
        push(p.index++);
        GameObject* parent = p.parent;
        // buildObject may queue the object's children, which moves `p`.
        std::string_view placedName;
        GameObject* o = PlacedFiles::isPlacement(e, placedName)
                            ? buildPlaced(placedName, parent, p.parentNode, p.depth)
                            : buildObject(e, parent, p.parentNode, p.depth);
        // Children are reached through their parent; the roots are the ones that have to be
        // remembered here.
        if (o && !parent) roots_.push_back(o);
        // Counts entries dealt with, so one that failed to build counts too.
        ++built_;
    }
    return true;
}

// Builds the object of another file in place of the entry that names it. The depth is passed on,
// so the nesting limit counts through placed files instead of starting again in each.
GameObject* ObjectBuilder::buildPlaced(std::string_view name, GameObject* parent, uint32_t parentNode,
                                       int depth) {
    if (!placed_) {
        error("only a scene can place a file by reference; write the object out here");
        return nullptr;
    }
    std::string key = PlacedFiles::normalize(name);
    // A bad path or an unreadable file was reported when the files were read.
    if (name.empty() || key.empty()) return nullptr;
    const PlacedFiles::File* f = placed_->find(key);
    if (!f) {
        error("placed files nest too deep here; the file \"" + key + "\" is left out");
        return nullptr;
    }
    // A file known but unusable was reported when it was read, so it is left out without a second
    // message.
    if (!f->ok) return nullptr;
    // The objects being built are inside every file that has a list still pending.
    for (const Pending& p : pending_)
        if (files_[p.file] == key) {
            error("the file \"" + key + "\" places itself (through the files placed in it); it is left out");
            return nullptr;
        }
    // A file placed several times keeps one index, since the list is searched before it is added
    // to.
    auto index = static_cast<uint32_t>(std::find(files_.begin(), files_.end(), key) - files_.begin());
    if (index == files_.size()) files_.push_back(key);
    uint32_t fromFile = file_;
    std::string fromWhere = where_;
    // From here messages name the placed file. The children queued by buildObject() record this
    // index, so they are still reported under the right file after it is put back below.
    file_ = index;
    where_ = PlacedFiles::ObjectPointer;
    GameObject* o = buildObject(f->object, parent, parentNode, depth);
    if (o) origins_.push_back({o, key, PlacedFiles::ObjectPointer});
    file_ = fromFile;
    where_ = std::move(fromWhere);
    return o;
}

// Sorting puts equal keys side by side, and a key is reported at its second appearance alone: of
// a, a, a the pair at index 1 is reported and the one at index 2 is skipped. keys_ is scratch
// space shared by the calls, so nothing may rely on it after the next one.
bool ObjectBuilder::reportDuplicateKeys(JsonObject o) {
    keys_.clear();
    for (auto field : o)
        keys_.push_back(field.key);
    if (keys_.size() < 2) return false;
    std::sort(keys_.begin(), keys_.end());
    bool any = false;
    for (size_t i = 1; i < keys_.size(); ++i)
        if (keys_[i] == keys_[i - 1] && (i == 1 || keys_[i] != keys_[i - 2])) {
            size_t length = push(keys_[i]);
            error("the key " + inQuotes(keys_[i]) + " is written more than once; the last one is used");
            pop(length);
            any = true;
        }
    return any;
}

// Makes the object, applies its own keys and queues its children instead of calling itself, so
// deep nesting does not use up the call stack. Without a usable name it returns null and the
// children are left out with it; a bad tag, layer or transform is reported and the object stays.
GameObject* ObjectBuilder::buildObject(element e, GameObject* parent, uint32_t parentNode, int depth) {
    JsonObject obj;
    if (e.get_object().get(obj) != simdjson::SUCCESS) {
        error("expected an object (with a \"name\"), found " + describe(e));
        return nullptr;
    }
    // The keys are collected first and applied afterwards in a fixed order, whatever order the
    // file has them in. A repeated key overwrites its slot, so the last one counts.
    element slots[ObjectKeyCount];
    bool has[ObjectKeyCount] = {};
    bool repeated = false;
    for (auto field : obj) {
        int k = keyIndex(field.key, ObjectKeys);
        if (k < 0) {
            size_t length = push(field.key);
            warning("unknown key " + inQuotes(field.key) + " (ignored)" +
                    NameHints::suggest(field.key, keyList(ObjectKeys)));
            pop(length);
            continue;
        }
        repeated = repeated || has[k];
        has[k] = true;
        slots[k] = field.value;
    }
    // The sort is spared for ordinary objects; it runs when the loop above has met a known key
    // twice.
    if (repeated) reportDuplicateKeys(obj);
    if (!has[Name]) {
        error("an object needs a \"name\"");
        return nullptr;
    }
    std::string_view name;
    if (slots[Name].get_string().get(name) != simdjson::SUCCESS) {
        size_t length = push("name");
        error("expected a string, found " + describe(slots[Name]));
        pop(length);
        return nullptr;
    }
    if (name.find('\0') != std::string_view::npos) {
        size_t length = push("name");
        error("an object name cannot hold a NUL character (\\u0000), found " + describeString(name));
        pop(length);
        return nullptr;
    }

    GameObject* o = world_.createDetached(std::string(name));
    if (parent) world_.setParentDetached(o, parent);
    // Registered before the children are queued, because they need this node as the parent of
    // their own.
    uint32_t node = addChild(parentNode, o->name(), o);

    if (has[Tag]) {
        size_t length = push("tag");
        std::string_view tag;
        if (slots[Tag].get_string().get(tag) != simdjson::SUCCESS)
            error("expected a string, found " + describe(slots[Tag]));
        else if (tag.find('\0') != std::string_view::npos)
            error("a tag cannot hold a NUL character (\\u0000), found " + describeString(tag));
        else
            o->setTag(std::string(tag));
        pop(length);
    }
    if (has[Layer]) {
        size_t length = push("layer");
        int32_t value = 0;
        std::string problem;
        if (!ValueReaders::readInt32(JsonValue(slots[Layer]), value, problem, "a layer number"))
            error(problem);
        else if (value < 0 || value > 31)
            error("expected a layer from 0 to 31, found " + std::to_string(value));
        else
            o->setLayer(value);
        pop(length);
    }
    if (has[Active]) {
        bool active = true;
        if (slots[Active].get_bool().get(active) == simdjson::SUCCESS) {
            o->setActive(active);
        } else {
            size_t length = push("active");
            error("expected true or false, found " + describe(slots[Active]));
            pop(length);
        }
    }
    if (has[TransformKey]) {
        size_t length = push("transform");
        applyTransform(*o, slots[TransformKey]);
        pop(length);
    }
    if (has[Components]) {
        size_t length = push("components");
        array components;
        if (slots[Components].get_array().get(components) != simdjson::SUCCESS) {
            error("expected an array of components, found " + describe(slots[Components]));
        } else {
            size_t i = 0;
            for (element c : components) {
                size_t at = push(i++);
                buildComponent(*o, c);
                pop(at);
            }
        }
        pop(length);
    }
    // Siblings sharing a name share a node: only a node's first object keeps its components here.
    if (nodes_[node].object == o && nodes_[node].componentCount == 0) {
        // The components of a node lie side by side in components_, so a start and a count
        // describe them. The list is taken once the components have been added, and lookups by
        // node read it instead of the object.
        nodes_[node].firstComponent = static_cast<uint32_t>(components_.size());
        for (auto& c : o->components())
            components_.push_back({c->typeInfo(), c.get()});
        nodes_[node].componentCount = static_cast<uint32_t>(components_.size()) - nodes_[node].firstComponent;
    }
    // Roots have depth 0, so the deepest objects built have depth MaxDepth - 1. An empty array is
    // accepted and not queued.
    if (has[Children]) {
        size_t length = push("children");
        array children;
        if (slots[Children].get_array().get(children) != simdjson::SUCCESS) {
            error("expected an array of objects, found " + describe(slots[Children]));
        } else if (children.size() > 0 && depth + 1 >= SceneLoader::MaxDepth) {
            error("objects are nested deeper than " + std::to_string(SceneLoader::MaxDepth) +
                  " levels; the children here are left out");
        } else if (children.size() > 0) {
            // where_ ends in /children at this point; step() adds the index of each object to it.
            pending_.push_back({children.begin(), children.end(), o, node, file_, where_, 0, depth + 1});
        }
        pop(length);
    }
    return o;
}

// The keys are applied as they are met, so a repeated one is set twice and the last value stays. A
// value that cannot be read leaves that part of the transform alone.
void ObjectBuilder::applyTransform(GameObject& o, element e) {
    JsonObject obj;
    if (e.get_object().get(obj) != simdjson::SUCCESS) {
        error("expected an object with \"position\", \"rotation\", \"scale\", found " + describe(e));
        return;
    }
    reportDuplicateKeys(obj);
    for (auto field : obj) {
        int k = keyIndex(field.key, TransformKeys);
        size_t length = push(field.key);
        std::string problem;
        // Holds the index of the number that could not be read; 3 means that the value as a whole
        // is at fault.
        size_t bad = 3;
        float v[3];
        static const char* const what[] = {"a position [x, y, z]", "a rotation in degrees [x, y, z]",
                                           "a scale [x, y, z]"};
        if (k < 0) {
            warning("unknown key " + inQuotes(field.key) + " (ignored)" +
                    NameHints::suggest(field.key, keyList(TransformKeys)));
        } else if (!ValueReaders::readFloats(JsonValue(field.value), v, 3, problem, bad, what[k])) {
            // Narrows the place to the number, for example /transform/position/1. It needs no
            // pop() of its own, since the one below cuts back to the length before the key.
            if (bad < 3) push(bad);
            error(problem);
        } else if (k == 0) {
            o.transform().setLocalPosition({v[0], v[1], v[2]});
        } else if (k == 1) {
            o.transform().setLocalRotation(Quat::euler(v[0], v[1], v[2]));
        } else {
            o.transform().setLocalScale({v[0], v[1], v[2]});
        }
        pop(length);
    }
}

// Creates a component by its type name, adds it to the object and writes its fields. Up to the
// creation an error leaves the component out; from then on a bad field is reported and the rest is
// still written.
void ObjectBuilder::buildComponent(GameObject& o, element e) {
    JsonObject obj;
    if (e.get_object().get(obj) != simdjson::SUCCESS) {
        error("expected a component object (with a \"type\"), found " + describe(e));
        return;
    }
    element typeName;
    if (obj["type"].get(typeName) != simdjson::SUCCESS) {
        error("a component needs a \"type\"");
        return;
    }
    std::string_view name;
    if (typeName.get_string().get(name) != simdjson::SUCCESS) {
        size_t length = push("type");
        error("expected a component type name, found " + describe(typeName));
        pop(length);
        return;
    }
    const TypeInfo* info = types_.find(name);
    // The object type and Transform are registered types as well, so finding the name is not
    // enough: they have to be turned away here.
    if (!info || info == &types_.gameObjectType() || info == types_.find(typeid(Transform))) {
        size_t length = push("type");
        if (!info)
            error("unknown component type " + inQuotes(name) + NameHints::suggest(name, typeNames(types_)));
        else
            error(inQuotes(name) + " cannot be added as a component; every object has one "
                                   "transform, set through the object's \"transform\" key");
        pop(length);
        return;
    }
    // A type may have no create function or one that gives nothing; both end in the same message.
    std::unique_ptr<Component> made = info->create ? info->create() : nullptr;
    if (!made) {
        size_t length = push("type");
        error("component type " + inQuotes(name) + " cannot be created from a file");
        pop(length);
        return;
    }
    // Only the last of a repeated key is written: an earlier value may already have queued
    // references into storage that a later write of the same field would free.
    std::vector<bool> superseded;
    if (reportDuplicateKeys(obj)) {
        std::vector<std::string_view> order;
        for (auto field : obj)
            order.push_back(field.key);
        // Walking backwards, the first sight of a key is its last use in the file. For type,
        // speed, speed the result is false, true, false, so just the second speed is written.
        std::unordered_set<std::string_view> later;
        superseded.resize(order.size());
        for (size_t i = order.size(); i-- > 0;)
            superseded[i] = !later.insert(order[i]).second;
    }
    // Moving the pointer hands over ownership and leaves the component where it is, so c stays
    // valid and the addresses recorded while its fields are written do too.
    Component* c = o.addComponent(std::move(made));
    size_t index = 0;
    for (auto field : obj) {
        // Must stay the first test in the loop, so that the index keeps step with the fields.
        // Without repeated keys the vector is empty and nothing is skipped.
        if (index < superseded.size() && superseded[index++]) continue;
        if (field.key == "type") continue;
        size_t length = push(field.key);
        if (field.key == "enabled") {
            bool enabled = true;
            if (field.value.get_bool().get(enabled) == simdjson::SUCCESS)
                c->setEnabled(enabled);
            else
                error("expected true or false, found " + describe(field.value));
        } else if (const FieldInfo* f = info->findField(field.key)) {
            // The builder goes along because a field may hold a reference, which cannot be filled
            // before resolve().
            f->write(*c, JsonValue(field.value), *this);
        } else {
            warning(std::string(name) + " has no field " + inQuotes(field.key) + " (ignored)" +
                    NameHints::suggest(field.key, fieldNames(*info)));
        }
        pop(length);
    }
    // Noted for checkNeededReferences(), which can judge the component once its references have
    // been resolved.
    if (info->needsReferences()) needy_.push_back({c, keep()});
}

// Keeps the bare address of the reference, so the storage around it must not move or be freed
// before resolve() writes there.
void ObjectBuilder::deferReference(void* address, const FieldType& type, std::string_view path) {
    refs_.push_back({address, &type, path, keep()});
}

// Splits the calls into their parts without judging them. Missing or wrong parts are recorded as
// they are, and resolveCall() reports them along with problems that show once the targets are
// known.
void ObjectBuilder::deferCalls(EventList& list, const DataValue& calls) {
    // The builder only hands its own values to the field kinds.
    array a;
    if (static_cast<const JsonValue&>(calls).element().get_array().get(a) != simdjson::SUCCESS) return;
    size_t i = 0;
    for (element call : a) {
        size_t length = push(i++);
        JsonObject obj;
        if (call.get_object().get(obj) != simdjson::SUCCESS) {
            error("expected a call {\"target\", \"call\", \"arg\"}, found " + describe(call));
        } else {
            reportDuplicateKeys(obj);
            for (auto field : obj)
                if (keyIndex(field.key, CallKeys) < 0) {
                    size_t at = push(field.key);
                    warning("unknown key " + inQuotes(field.key) + " (ignored)" +
                            NameHints::suggest(field.key, keyList(CallKeys)));
                    pop(at);
                }
            PendingCall pending{&list};
            for (auto field : obj) {
                switch (keyIndex(field.key, CallKeys)) {
                case 0:
                    pending.target = field.value;
                    pending.hasTarget = true;
                    // The text is taken out now, so resolve() can look up the targets of all calls
                    // in advance without going back to the JSON.
                    pending.targetIsText =
                        field.value.get_string().get(pending.targetPath) == simdjson::SUCCESS;
                    break;
                case 1:
                    pending.call = field.value;
                    pending.hasCall = true;
                    pending.callIsText = field.value.get_string().get(pending.callName) == simdjson::SUCCESS;
                    break;
                case 2:
                    pending.arg = field.value;
                    pending.hasArg = true;
                    pending.argIsScalar = scalar(field.value, pending.scalarArg);
                    break;
                case 3:
                    pending.argType = field.value;
                    pending.hasArgType = true;
                    break;
                default:
                    break;
                }
            }
            // Recorded while where_ still points at the call itself; the later messages add
            // /target, /call or /arg to it.
            pending.where = keep();
            calls_.push_back(pending);
        }
        pop(length);
    }
}

// Loads at once instead of waiting for resolve(), as an asset does not depend on the objects being
// built. A failure is reported at the current place and gives null.
std::shared_ptr<Asset> ObjectBuilder::asset(std::string_view path, const std::string& type) {
    std::string problem;
    auto loaded = assets_.load(std::string(path), type, problem);
    if (!loaded) error(problem);
    return loaded;
}

namespace {
// How many references ahead the targets' memory is asked for.
constexpr size_t PrefetchDistance = 8;
} // namespace

// Changes nothing and only asks for memory, in two rounds. The first fetches the objects; the
// second reads the token's address out of them, which would itself stall if the first had not run
// some references earlier.
void ObjectBuilder::prefetchNode(uint32_t node, bool tokens) const {
    if (node == 0) return;
    const Node& n = nodes_[node];
    // A handle is made from its target's token: the object's first line holds the pointer to
    // it (and the type the checks read), the token itself lies beside the object.
    const Object* o = n.object;
    if (tokens)
        __builtin_prefetch(o->lifeToken().get(), 1);
    else
        __builtin_prefetch(o);
    // At most four components are asked for, which bounds the cost for an object that has many.
    uint32_t last = n.firstComponent + std::min<uint32_t>(n.componentCount, 4);
    for (uint32_t i = n.firstComponent; i < last; ++i) {
        const Object* c = components_[i].component;
        if (tokens)
            __builtin_prefetch(c->lifeToken().get(), 1);
        else
            __builtin_prefetch(c);
    }
}

// Fills the recorded references, then binds the calls, then checks for references left unset.
// Errors do not stop it: they are reported one by one and the rest is still resolved.
void ObjectBuilder::resolve() {
    // Resolving makes a handle per reference, which reads the target object wherever it lies.
    // In a large scene most targets are far from the cache, so each reference's targets are
    // looked up first and their memory is asked for a few references ahead: the misses overlap
    // instead of coming one after the other, and the cost per reference stays flat.
    std::vector<uint32_t> targets;
    targets.reserve(std::max(refs_.size(), calls_.size()));
    for (const PendingRef& ref : refs_)
        targets.push_back(lookupNode(ref.path));
    for (size_t i = 0; i < refs_.size(); ++i) {
        // While reference 0 is resolved, the object for number 16 and the token for number 8 are
        // asked for. Both tests keep the index inside the list near its end.
        if (i + 2 * PrefetchDistance < targets.size()) prefetchNode(targets[i + 2 * PrefetchDistance], false);
        if (i + PrefetchDistance < targets.size()) {
            prefetchNode(targets[i + PrefetchDistance], true);
            __builtin_prefetch(refs_[i + PrefetchDistance].address, 1);
        }
        // Recorded places carry their file's index, and errorAt() takes the file from here.
        file_ = refs_[i].where.file;
        resolveRef(refs_[i], targets[i]);
    }
    targets.clear();
    // Keeps the list in step with calls_. A target that is not text gets 0, the same as a path
    // that was not found.
    for (const PendingCall& call : calls_)
        targets.push_back(call.targetIsText ? lookupNode(call.targetPath) : 0);
    for (size_t i = 0; i < calls_.size(); ++i) {
        if (i + 2 * PrefetchDistance < targets.size()) {
            prefetchNode(targets[i + 2 * PrefetchDistance], false);
            __builtin_prefetch(calls_[i + 2 * PrefetchDistance].list, 1);
        }
        if (i + PrefetchDistance < targets.size()) {
            prefetchNode(targets[i + PrefetchDistance], true);
            calls_[i + PrefetchDistance].list->prefetch();
        }
        file_ = calls_[i].where.file;
        resolveCall(calls_[i], targets[i]);
    }
    // Has to come after the references are filled and before the lists are cleared, since it reads
    // both.
    checkNeededReferences();
    // Back to the builder's own file, so that objects queued after this are not reported under a
    // placed one.
    file_ = 0;
    refs_.clear();
    calls_.clear();
    needy_.clear();
    // The records above hold offsets into this text, so it may go only together with them.
    wheres_.clear();
}

// The quick way from a path to a node. It reports nothing and gives 0 for whatever it cannot
// settle: a malformed path, a missing or ambiguous name, or a node inside a model. lookup() then
// walks the path again to find out which it was.
uint32_t ObjectBuilder::lookupNode(std::string_view path) {
    for (const RecentPath& r : recent_)
        if (r.is(path)) return r.node;
    if (path.size() < 2 || path.front() != '/') return 0;
    uint32_t node = 0;
    size_t start = 1;
    while (true) {
        size_t end = path.find('/', start);
        // In /Root/Child the first turn takes Root from 1 up to the slash at 5 and the second
        // starts at 6. With no slash left the length is npos, which takes the rest.
        std::string_view name = path.substr(start, end == std::string_view::npos ? end : end - start);
        // An empty name comes from a double slash or one at the end.
        if (name.empty()) return 0;
        node = findChild(node, name);
        if (node == 0 || nodes_[node].count > 1) return 0;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (path.size() <= RecentPath::Capacity) {
        // The entries are reused in turn, oldest first. Just paths that were found get in, and
        // longer ones than Capacity are left out, which must itself fit the 8-bit length.
        RecentPath& r = recent_[recentNext_++ % std::size(recent_)];
        std::copy(path.begin(), path.end(), r.path);
        r.length = static_cast<uint8_t>(path.size());
        r.node = node;
    }
    return node;
}

// Returns the first component of that type or one derived from it, in the order of the object's
// own list.
Component* ObjectBuilder::nodeComponent(uint32_t node, const TypeInfo& type) const {
    // The builder's objects are detached: nothing runs on them, and none of
    // their components goes away, before the build is handed over.
    const Node& n = nodes_[node];
    for (uint32_t i = n.firstComponent; i < n.firstComponent + n.componentCount; ++i) {
        const NodeComponent& c = components_[i];
        if (c.type && c.type->isA(type)) return c.component;
    }
    return nullptr;
}

// Finds an object or says why not. With `report` off it stays silent, which lets callers try a
// path first and build the text of its place only when there is an error to give.
GameObject* ObjectBuilder::lookup(std::string_view path, const std::string& where, bool report) {
    if (uint32_t node = lookupNode(path)) return nodes_[node].object;
    bool wellFormed = path.size() > 1 && path.front() == '/' && path.back() != '/' &&
                      path.find("//") == std::string_view::npos;
    if (!wellFormed) {
        if (report)
            errorAt(where,
                    "expected an absolute object path such as \"/Root/Child\", found " + inQuotes(path));
        return nullptr;
    }
    // Walk the names so the message names the first step that fails.
    uint32_t node = 0;
    size_t start = 1;
    while (true) {
        size_t end = path.find('/', start);
        std::string_view name = path.substr(start, end == std::string_view::npos ? end : end - start);
        uint32_t found = findChild(node, name);
        // The first name must be an object of the scene. Further down, a missing child may still
        // be a node of the model that the last object found holds.
        if (found == 0 && node != 0) {
            std::string problem;
            // For /Car/Body/Wheel with no Body under Car, this passes /Car as the holder's path
            // and Body/Wheel as the rest.
            if (GameObject* inModel = lookupModelNode(*nodes_[node].object, path.substr(0, start - 1),
                                                      path.substr(start), problem))
                return inModel;
            // The path did lead into the model and broke off there, so this message is closer to
            // the mistake than the one below.
            if (!problem.empty()) {
                if (report) errorAt(where, "dangling reference " + inQuotes(path) + ": " + problem);
                return nullptr;
            }
        }
        if (found == 0 || nodes_[found].count > 1) {
            if (!report) return nullptr;
            std::string parentPath =
                start == 1 ? std::string("the scene root") : std::string(path.substr(0, start - 1));
            if (found == 0)
                errorAt(where, "dangling reference " + inQuotes(path) + ": " + parentPath +
                                   " has no child named " + inQuotes(name));
            else
                errorAt(where, "ambiguous reference " + inQuotes(path) + ": " +
                                   std::to_string(nodes_[found].count) + " objects are named " +
                                   inQuotes(name) + " under " + parentPath +
                                   "; give the siblings different names");
            return nullptr;
        }
        node = found;
        if (end == std::string_view::npos) return nodes_[node].object;
        start = end + 1;
    }
}

// Follows the rest of a path through the nodes of the holder's model. Null with an empty `problem`
// means that the path does not lead into a model at all; null with a text means it got lost
// further in.
GameObject* ObjectBuilder::lookupModelNode(GameObject& holder, std::string_view holderPath,
                                           std::string_view rest, std::string& problem) {
    auto* instance = holder.getComponent<ModelInstance>();
    if (!instance || !instance->model) return nullptr;
    // The walk below goes through child objects, so the model's nodes have to exist before it
    // starts.
    instance->buildNodes();
    GameObject* at = &holder;
    size_t start = 0;
    while (true) {
        size_t end = rest.find('/', start);
        std::string_view name = rest.substr(start, end == std::string_view::npos ? end : end - start);
        GameObject* next = nullptr;
        int count = 0;
        // Takes the first match but goes on counting, as a shared name has to be reported as
        // ambiguous.
        for (GameObject* child : at->children())
            if (child->name() == name && count++ == 0) next = child;
        std::string atPath =
            std::string(holderPath) + (start ? "/" + std::string(rest.substr(0, start - 1)) : "");
        // Not even the first name is a node: the caller reports it as a missing child.
        if (!next && start == 0) return nullptr;
        if (!next) {
            problem = atPath + " has no child named " + inQuotes(name);
            return nullptr;
        }
        if (count > 1) {
            problem = std::to_string(count) + " objects are named " + inQuotes(name) + " under " + atPath;
            return nullptr;
        }
        at = next;
        if (end == std::string_view::npos) return at;
        start = end + 1;
    }
}

// Finds the first component on the object at `path` that `accept` takes. The path may name the
// type after a '#', as in /Car#Engine. `node` can bring a lookup already done: 0 says that it
// found nothing, UINT32_MAX that there was none.
Component* ObjectBuilder::lookupComponent(std::string_view path, const std::string& refType,
                                          const std::function<bool(Component*)>& accept, Where at,
                                          const char* suffix, uint32_t node) {
    auto where = [&] { return place(at) + suffix; };
    const TypeInfo* named = nullptr;
    size_t hash = path.rfind('#');
    // An object's name may itself hold a '#', so the whole path is tried as an object first and
    // split only when that fails.
    if (hash != std::string_view::npos && !lookup(path, std::string(), false)) {
        std::string_view typeName = path.substr(hash + 1);
        named = types_.find(typeName);
        if (!named || named == &types_.gameObjectType()) {
            errorAt(where(), "unknown component type " + inQuotes(typeName) + " after '#' in " +
                                 inQuotes(path) + NameHints::suggest(typeName, typeNames(types_)));
            return nullptr;
        }
        path = path.substr(0, hash);
        // The node handed in belongs to the uncut path, so the shortened one has to be looked up
        // afresh.
        node = UINT32_MAX;
    }
    if (node == UINT32_MAX) node = lookupNode(path);
    // With node 0 this either reports the problem or finds an object inside a model. Such an
    // object has no node, which is why the code below also has branches that ask the object
    // itself.
    GameObject* o = node ? nodes_[node].object : lookup(path, where());
    if (!o) return nullptr;
    if (named) {
        Component* c = node ? nodeComponent(node, *named) : o->findComponent(*named);
        if (c && accept(c)) return c;
        // The component exists but does not fit the field, which deserves another message than a
        // missing one.
        if (c) {
            errorAt(where(), "the " + named->name + " on " + inQuotes(path) + " is not a " + refType);
            return nullptr;
        }
    } else if (node) {
        // The builder's own list of the node's components: the object itself stays untouched.
        const Node& n = nodes_[node];
        for (uint32_t i = n.firstComponent; i < n.firstComponent + n.componentCount; ++i)
            if (accept(components_[i].component)) return components_[i].component;
    } else {
        for (auto& c : o->components())
            if (accept(c.get())) return c.get();
    }
    errorAt(where(), "dangling reference " + inQuotes(path) + ": the object has no " +
                         (named ? named->name : refType) + " component");
    return nullptr;
}

void ObjectBuilder::resolveRef(const PendingRef& ref, uint32_t node) {
    // The place is spelt out only when there is something to report.
    if (ref.type->kind == FieldKind::Object) {
        // Tried silently first; the second lookup repeats the failure with its place and so writes
        // the message.
        if (GameObject* o = node ? nodes_[node].object : lookup(ref.path, std::string(), false))
            ref.type->assign(ref.address, o);
        else
            lookup(ref.path, place(ref.where));
        return;
    }
    // Here `accept` is the assignment itself: it writes the reference when the component fits and
    // says whether it did, so the search ends at the one that was stored.
    lookupComponent(
        ref.path, ref.type->refType, [&](Component* c) { return ref.type->assign(ref.address, c); },
        ref.where, "", node);
}

// Used while a call is bound, so the place comes from callWhere_, which resolveCall() must have
// set before.
GameObject* ObjectBuilder::object(std::string_view path, std::string& problem) {
    size_t before = diagnostics_.errorCount();
    if (GameObject* found = lookup(path, std::string(), false)) return found;
    GameObject* o = lookup(path, place(callWhere_) + "/arg");
    // lookup() reported the problem itself.
    if (!o && diagnostics_.errorCount() > before) problem.clear();
    return o;
}

// Without a type the first component on the object is taken, and typeName serves for the messages.
// Errors are written by lookupComponent(), so `problem` stays empty.
Component* ObjectBuilder::component(std::string_view path, const TypeInfo* type, const std::string& typeName,
                                    std::string& problem) {
    problem.clear();
    return lookupComponent(
        path, typeName, [&](Component* c) { return !type || (c->typeInfo() && c->typeInfo()->isA(*type)); },
        callWhere_, "/arg");
}

// Unlike the two-argument form this one leaves the message to the caller, which knows the key it
// belongs to.
std::shared_ptr<Asset> ObjectBuilder::asset(std::string_view path, const std::string& type,
                                            std::string& problem) {
    return assets_.load(std::string(path), type, problem);
}

// Checks the recorded parts, binds the operation with its argument and adds the finished call to
// its event list. A call with an error is left out of the list; the other calls are not affected.
void ObjectBuilder::resolveCall(const PendingCall& pending, uint32_t targetNode) {
    // The place is spelt out only for a message (or the call's source line).
    auto at = [&](const char* key) { return place(pending.where) + key; };
    const element& arg = pending.arg;
    const element& argType = pending.argType;
    // A target that is present but not a string counts as missing from here on, though its message
    // points at the key.
    bool hasTarget = pending.hasTarget && pending.targetIsText;
    bool hasArg = pending.hasArg, hasArgType = pending.hasArgType;
    std::string_view targetPath = pending.targetPath, call = pending.callName;
    bool complete = true;
    if (!hasTarget) {
        errorAt(at(pending.hasTarget ? "/target" : ""),
                "expected \"target\": the path of the object to call, found " +
                    (pending.hasTarget ? describe(pending.target) : std::string("nothing")));
        complete = false;
    }
    std::string_view typeName, opName;
    if (!pending.hasCall || !pending.callIsText) {
        errorAt(at(pending.hasCall ? "/call" : ""),
                "expected \"call\": \"Type.Operation\", found " +
                    (pending.hasCall ? describe(pending.call) : std::string("nothing")));
        complete = false;
    } else {
        // Split at the last dot, so a type name may hold dots: Game.Door.open gives Game.Door and
        // open. A dot at either end leaves one half empty and is refused.
        size_t dot = call.rfind('.');
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == call.size()) {
            errorAt(at("/call"), "expected \"Type.Operation\", found " + inQuotes(call));
            complete = false;
        } else {
            typeName = call.substr(0, dot);
            opName = call.substr(dot + 1);
        }
    }
    // The target is looked up even when the call itself is wrong, so both get reported.
    GameObject* targetObject = targetNode  ? nodes_[targetNode].object
                               : hasTarget ? lookup(targetPath, std::string(), false)
                                           : nullptr;
    // Repeats the failed lookup with the place, to get the message written.
    if (hasTarget && !targetObject) lookup(targetPath, at("/target"));
    if (!complete) return;

    BoundCall bound;
    BindProblem problem;
    JsonValue argValue(arg);
    JsonValue argTypeValue(argType);
    ScalarValue missing;
    // Set before bind(), which gets the builder itself and may call back into object() or
    // component(); both take their place from it.
    callWhere_ = pending.where;
    // `given` refers to one of three locals, which is why they are declared out here and not made
    // inside the expression. `missing` stands for a call without an argument.
    const DataValue& given = !hasArg               ? static_cast<const DataValue&>(missing)
                             : pending.argIsScalar ? static_cast<const DataValue&>(pending.scalarArg)
                                                   : static_cast<const DataValue&>(argValue);
    bool ok =
        binder_.bind(typeName, opName, given, hasArgType ? &argTypeValue : nullptr, *this, bound, problem);
    if (!ok) {
        // No text means that the problem was reported on the way, by object() or component().
        if (!problem.message.empty())
            errorAt(problem.key.empty() ? at("") : at("/") + problem.key, problem.message);
        return;
    }
    // Checked after binding and not before, so that a bad operation or argument is reported even
    // when the target is missing too.
    if (!targetObject) return;
    if (bound.type &&
        !(targetNode ? nodeComponent(targetNode, *bound.type) : targetObject->findComponent(*bound.type)))
        warningAt(at("/target"), "the target " + inQuotes(targetPath) + " has no " + bound.type->name +
                                     " component, so the call will be skipped");
    PersistentCall persistent;
    persistent.target = Ref<GameObject>(targetObject);
    persistent.type = bound.type;
    persistent.operation = bound.operation;
    persistent.argument = std::move(bound.argument);
    // The 2 is for the colon and space between the file and the place. The place is copied
    // straight from wheres_, without building a string in between.
    persistent.source.reserve(files_[file_].size() + 2 + pending.where.length);
    persistent.source += files_[file_];
    persistent.source += ": ";
    persistent.source.append(wheres_, pending.where.offset, pending.where.length);
    pending.list->addPersistent(std::move(persistent));
}

// Warns of references that are needed but were not written in the file. It looks at the components
// noted in needy_ and, for their fields, at the type's own and the inherited ones.
void ObjectBuilder::checkNeededReferences() {
    // A reference whose path failed to resolve was reported already.
    std::vector<const void*> reported;
    for (const PendingRef& ref : refs_)
        reported.push_back(ref.address);
    // Sorted for the binary search below.
    std::sort(reported.begin(), reported.end());
    for (const BuiltComponent& built : needy_) {
        file_ = built.where.file;
        Component& c = *built.component;
        const TypeInfo& type = *c.typeInfo();
        for (const TypeInfo* t = &type; t; t = t->base)
            for (const FieldInfo& f : t->fields) {
                std::vector<std::string> users = type.operationsNeeding(f.name);
                // A field matters when it is marked as required or when some operation of the type
                // uses it unchecked.
                if (!f.required && users.empty()) continue;
                void* address = f.address(c);
                // An address among the recorded references was written in the file, so if it is
                // still unset its failure has been reported and no second message is due.
                if (f.type.isSet(address) || std::binary_search(reported.begin(), reported.end(), address))
                    continue;
                std::string message = "the reference " + inQuotes(f.name) + " is not set; ";
                if (users.empty()) {
                    message += type.name + " cannot work without it";
                } else {
                    message += type.name + ".";
                    // Joins the names as a sentence would: open, close and lock on Door give
                    // "Door.open, close and lock use it without checking".
                    for (size_t i = 0; i < users.size(); ++i)
                        message += (i ? (i + 1 == users.size() ? " and " : ", ") : "") + users[i];
                    message += users.size() > 1 ? " use it without checking" : " uses it without checking";
                }
                warningAt(place(built.where) + "/" + JsonFile::escapeKey(f.name), message);
            }
    }
}

} // namespace engine
