#include "engine/content/ObjectBuilder.h"

#include "engine/content/AssetCache.h"
#include "engine/content/Diagnostics.h"
#include "engine/content/JsonFile.h"
#include "engine/content/NameHints.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/TypeRegistry.h"

#include <cmath>
#include <limits>

namespace engine {

using nlohmann::json;

namespace {

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string child(const std::string& where, std::string_view key) {
    return where + "/" + JsonFile::escapeKey(key);
}
std::string child(const std::string& where, size_t index) {
    return where + "/" + std::to_string(index);
}

const json* member(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::vector<std::string> fieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const TypeInfo* t = &type; t; t = t->base)
        for (auto& f : t->fields)
            names.push_back(f.name);
    return names;
}

std::vector<std::string> operationNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const TypeInfo* t = &type; t; t = t->base)
        for (auto& o : t->operations)
            if (std::find(names.begin(), names.end(), o.name) == names.end()) names.push_back(o.name);
    return names;
}

std::vector<std::string> typeNames(const TypeRegistry& types) {
    std::vector<std::string> names;
    for (const TypeInfo* t : types.all())
        names.push_back(t->name);
    return names;
}

std::string overloadList(const std::vector<const OperationInfo*>& ops) {
    std::string out;
    for (const OperationInfo* o : ops) {
        if (!out.empty()) out += ", ";
        out += paramKindName(o->param);
    }
    return out;
}

std::vector<std::string> enumNameList(const std::vector<std::pair<std::string, int>>& names) {
    std::vector<std::string> out;
    for (auto& [name, value] : names)
        out.push_back(name);
    return out;
}

bool warnUnknownKeys(const json& object, std::initializer_list<const char*> known, const std::string& where,
                     const std::function<void(const std::string&, std::string)>& warn) {
    bool any = false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (const char* k : known)
            if (it.key() == k) found = true;
        if (found) continue;
        std::vector<std::string> names(known.begin(), known.end());
        warn(child(where, it.key()),
             "unknown key " + inQuotes(it.key()) + " (ignored)" + NameHints::suggest(it.key(), names));
        any = true;
    }
    return any;
}

bool isReferenceParam(ParamKind k) {
    return k == ParamKind::Object || k == ParamKind::Component || k == ParamKind::Asset;
}

bool acceptsString(ParamKind k) {
    return k == ParamKind::String || k == ParamKind::Enum || isReferenceParam(k);
}

} // namespace

ObjectBuilder::ObjectBuilder(World& world, std::string file, Diagnostics& diagnostics)
    : world_(world), types_(world.engine().types()), assets_(world.engine().get<AssetCache>()),
      file_(std::move(file)), diagnostics_(diagnostics) {}

void ObjectBuilder::error(const std::string& where, std::string message) {
    diagnostics_.error(file_, where, std::move(message));
}

void ObjectBuilder::warning(const std::string& where, std::string message) {
    diagnostics_.warning(file_, where, std::move(message));
}

void ObjectBuilder::place(World& world, GameObject* root, GameObject* parent) {
    bool active = root->activeSelf();
    root->setActive(false);
    world.addLoaded({root});
    if (parent) root->transform().setParent(&parent->transform(), false);
    root->setActive(active);
}

GameObject* ObjectBuilder::build(const json& object, const std::string& where) {
    GameObject* root = buildObject(object, where, nullptr, std::string(), 0);
    if (root) roots_.push_back(root);
    return root;
}

GameObject* ObjectBuilder::buildObject(const json& j, const std::string& where, GameObject* parent,
                                       const std::string& parentKey, int depth) {
    if (!j.is_object()) {
        error(where, "expected an object (with a \"name\"), found " + JsonFile::describe(j));
        return nullptr;
    }
    const json* name = member(j, "name");
    if (!name) {
        error(where, "an object needs a \"name\"");
        return nullptr;
    }
    if (!name->is_string()) {
        error(child(where, "name"), "expected a string, found " + JsonFile::describe(*name));
        return nullptr;
    }
    warnUnknownKeys(j, {"name", "tag", "layer", "active", "transform", "components", "children"}, where,
                    [this](const std::string& w, std::string m) { warning(w, std::move(m)); });

    GameObject* o = world_.createDetached(name->get<std::string>());
    if (parent) world_.setParentDetached(o, parent);
    std::string key = parentKey + "/" + o->name();
    PathEntry& entry = paths_[key];
    if (entry.count++ == 0) entry.object = o;

    if (const json* tag = member(j, "tag")) {
        if (tag->is_string())
            o->setTag(tag->get<std::string>());
        else
            error(child(where, "tag"), "expected a string, found " + JsonFile::describe(*tag));
    }
    if (const json* layer = member(j, "layer")) {
        int32_t value = 0;
        if (readInt(*layer, value, child(where, "layer"), "a layer number")) {
            if (value < 0 || value > 31)
                error(child(where, "layer"), "expected a layer from 0 to 31, found " + std::to_string(value));
            else
                o->setLayer(value);
        }
    }
    if (const json* active = member(j, "active")) {
        if (active->is_boolean())
            o->setActive(active->get<bool>());
        else
            error(child(where, "active"), "expected true or false, found " + JsonFile::describe(*active));
    }
    if (const json* transform = member(j, "transform"))
        applyTransform(*o, *transform, child(where, "transform"));

    if (const json* components = member(j, "components")) {
        std::string at = child(where, "components");
        if (!components->is_array())
            error(at, "expected an array of components, found " + JsonFile::describe(*components));
        else
            for (size_t i = 0; i < components->size(); ++i)
                buildComponent(*o, (*components)[i], child(at, i));
    }
    if (const json* children = member(j, "children")) {
        std::string at = child(where, "children");
        if (!children->is_array()) {
            error(at, "expected an array of objects, found " + JsonFile::describe(*children));
        } else if (!children->empty() && depth + 1 >= SceneLoader::MaxDepth) {
            error(at, "objects are nested deeper than " + std::to_string(SceneLoader::MaxDepth) +
                          " levels; the children here are left out");
        } else {
            for (size_t i = 0; i < children->size(); ++i)
                buildObject((*children)[i], child(at, i), o, key, depth + 1);
        }
    }
    return o;
}

void ObjectBuilder::applyTransform(GameObject& o, const json& j, const std::string& where) {
    if (!j.is_object()) {
        error(where, "expected an object with \"position\", \"rotation\", \"scale\", found " +
                         JsonFile::describe(j));
        return;
    }
    warnUnknownKeys(j, {"position", "rotation", "scale"}, where,
                    [this](const std::string& w, std::string m) { warning(w, std::move(m)); });
    float v[3];
    if (const json* p = member(j, "position"))
        if (readFloats(*p, v, 3, child(where, "position"), "a position [x, y, z]"))
            o.transform().setLocalPosition({v[0], v[1], v[2]});
    if (const json* r = member(j, "rotation"))
        if (readFloats(*r, v, 3, child(where, "rotation"), "a rotation in degrees [x, y, z]"))
            o.transform().setLocalRotation(Quat::euler(v[0], v[1], v[2]));
    if (const json* s = member(j, "scale"))
        if (readFloats(*s, v, 3, child(where, "scale"), "a scale [x, y, z]"))
            o.transform().setLocalScale({v[0], v[1], v[2]});
}

void ObjectBuilder::buildComponent(GameObject& o, const json& j, const std::string& where) {
    if (!j.is_object()) {
        error(where, "expected a component object (with a \"type\"), found " + JsonFile::describe(j));
        return;
    }
    const json* typeName = member(j, "type");
    if (!typeName) {
        error(where, "a component needs a \"type\"");
        return;
    }
    if (!typeName->is_string()) {
        error(child(where, "type"), "expected a component type name, found " + JsonFile::describe(*typeName));
        return;
    }
    std::string name = typeName->get<std::string>();
    const TypeInfo* info = types_.find(name);
    if (!info) {
        error(child(where, "type"),
              "unknown component type " + inQuotes(name) + NameHints::suggest(name, typeNames(types_)));
        return;
    }
    if (info == &types_.gameObjectType() || info == types_.find(typeid(Transform))) {
        error(child(where, "type"), inQuotes(name) + " cannot be added as a component; every object has one "
                                                     "transform, set through the object's \"transform\" key");
        return;
    }
    std::unique_ptr<Component> made = info->create ? info->create() : nullptr;
    if (!made) {
        error(child(where, "type"), "component type " + inQuotes(name) + " cannot be created from a file");
        return;
    }
    Component* c = o.addComponent(std::move(made));
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        std::string at = child(where, key);
        if (key == "type") continue;
        if (key == "enabled") {
            if (it->is_boolean())
                c->setEnabled(it->get<bool>());
            else
                error(at, "expected true or false, found " + JsonFile::describe(*it));
            continue;
        }
        const FieldInfo* field = info->findField(key);
        if (!field) {
            warning(at, name + " has no field " + inQuotes(key) + " (ignored)" +
                            NameHints::suggest(key, fieldNames(*info)));
            continue;
        }
        writeField(field->address(*c), field->type, *it, at);
    }
}

bool ObjectBuilder::readFloat(const json& v, float& out, const std::string& where, const char* what) {
    if (!v.is_number()) {
        error(where, std::string("expected ") + what + ", found " + JsonFile::describe(v));
        return false;
    }
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        error(where,
              std::string("expected ") + what + ", found " + JsonFile::describe(v) + " (out of range)");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool ObjectBuilder::readFloats(const json& v, float* out, size_t n, const std::string& where,
                               const char* what) {
    if (!v.is_array() || v.size() != n) {
        error(where, std::string("expected ") + what + ", found " + JsonFile::describe(v));
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < n; ++i)
        ok = readFloat(v[i], out[i], child(where, i), "a number") && ok;
    return ok;
}

bool ObjectBuilder::readInt(const json& v, int32_t& out, const std::string& where, const char* what) {
    bool fits = false;
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        fits = u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
        if (fits) out = static_cast<int32_t>(u);
    } else if (v.is_number_integer()) {
        int64_t s = v.get<int64_t>();
        fits = s >= std::numeric_limits<int32_t>::min() && s <= std::numeric_limits<int32_t>::max();
        if (fits) out = static_cast<int32_t>(s);
    }
    if (!fits)
        error(where, std::string("expected ") + what + " (a whole number that fits 32 bits), found " +
                         JsonFile::describe(v));
    return fits;
}

bool ObjectBuilder::readEnum(const json& v, const std::vector<std::pair<std::string, int>>& names, int& out,
                             const std::string& where) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        for (auto& [name, value] : names)
            if (name == s) {
                out = value;
                return true;
            }
        error(where, "unknown enum value " + inQuotes(s) + NameHints::suggest(s, enumNameList(names)));
        return false;
    }
    if (v.is_number_integer()) {
        int32_t n = 0;
        if (!readInt(v, n, where, "an enum value")) return false;
        for (auto& [name, value] : names)
            if (value == n) {
                out = value;
                return true;
            }
        error(where,
              "no enum value has the number " + std::to_string(n) + NameHints::list(enumNameList(names)));
        return false;
    }
    error(where, "expected an enum value name or number, found " + JsonFile::describe(v) +
                     NameHints::list(enumNameList(names)));
    return false;
}

void ObjectBuilder::writeField(void* address, const FieldType& type, const json& v,
                               const std::string& where) {
    switch (type.kind) {
    case FieldKind::Bool:
        if (v.is_boolean())
            *static_cast<bool*>(address) = v.get<bool>();
        else
            error(where, "expected true or false, found " + JsonFile::describe(v));
        return;
    case FieldKind::Int: {
        int32_t n = 0;
        if (readInt(v, n, where, "an integer")) *static_cast<int32_t*>(address) = n;
        return;
    }
    case FieldKind::Float: {
        float f = 0;
        if (readFloat(v, f, where, "a number")) *static_cast<float*>(address) = f;
        return;
    }
    case FieldKind::String:
        if (v.is_string())
            *static_cast<std::string*>(address) = v.get<std::string>();
        else
            error(where, "expected a string, found " + JsonFile::describe(v));
        return;
    case FieldKind::Enum: {
        int value = 0;
        if (readEnum(v, type.enumNames, value, where) && type.setEnum) type.setEnum(address, value);
        return;
    }
    case FieldKind::Vec2: {
        float f[2];
        if (readFloats(v, f, 2, where, "a vector [x, y]")) *static_cast<Vec2*>(address) = {f[0], f[1]};
        return;
    }
    case FieldKind::Vec3: {
        float f[3];
        if (readFloats(v, f, 3, where, "a vector [x, y, z]"))
            *static_cast<Vec3*>(address) = {f[0], f[1], f[2]};
        return;
    }
    case FieldKind::Quat: {
        float f[3];
        if (readFloats(v, f, 3, where, "a rotation in degrees [x, y, z]"))
            *static_cast<Quat*>(address) = Quat::euler(f[0], f[1], f[2]);
        return;
    }
    case FieldKind::Color: {
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                      s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
            if (!ok) {
                error(where, "expected a color \"#RRGGBB\" or \"#RRGGBBAA\", found " + JsonFile::describe(v));
                return;
            }
            float channels[4] = {1, 1, 1, 1};
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i)
                channels[i] = static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
            *static_cast<Color*>(address) = {channels[0], channels[1], channels[2], channels[3]};
            return;
        }
        if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            float f[4] = {1, 1, 1, 1};
            if (readFloats(v, f, v.size(), where, "a color [r, g, b, a]"))
                *static_cast<Color*>(address) = {f[0], f[1], f[2], f[3]};
            return;
        }
        error(where,
              "expected a color [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\", found " + JsonFile::describe(v));
        return;
    }
    case FieldKind::Object:
        if (v.is_null()) {
            static_cast<Ref<GameObject>*>(address)->reset();
        } else if (v.is_string()) {
            refs_.push_back({address, &type, v.get<std::string>(), where});
        } else {
            error(where,
                  "expected an object path such as \"/Root/Child\" or null, found " + JsonFile::describe(v));
        }
        return;
    case FieldKind::Component:
        if (v.is_null()) {
            if (type.assignComponent) type.assignComponent(address, nullptr);
        } else if (v.is_string()) {
            refs_.push_back({address, &type, v.get<std::string>(), where});
        } else {
            error(where, "expected a path to an object with a " + type.refType +
                             " (\"/Root/Child\") or null, found " + JsonFile::describe(v));
        }
        return;
    case FieldKind::Asset: {
        if (v.is_null()) {
            if (type.assignAsset) type.assignAsset(address, nullptr);
            return;
        }
        if (!v.is_string()) {
            error(where, "expected the path of a " + type.refType + " asset or null, found " +
                             JsonFile::describe(v));
            return;
        }
        std::string problem;
        auto asset = assets_.load(v.get<std::string>(), type.refType, problem);
        if (!asset)
            error(where, problem);
        else if (!type.assignAsset || !type.assignAsset(address, asset))
            error(where, "asset " + inQuotes(v.get<std::string>()) + " is not a " + type.refType);
        return;
    }
    case FieldKind::EventList: {
        auto* list = static_cast<EventList*>(address);
        // The file's calls replace whatever the component starts with.
        list->persistent().clear();
        collectCalls(*list, v, where);
        return;
    }
    case FieldKind::Array: {
        if (!v.is_array()) {
            error(where, "expected an array, found " + JsonFile::describe(v));
            return;
        }
        if (!type.element || !type.resize || !type.at) return;
        type.resize(address, v.size());
        for (size_t i = 0; i < v.size(); ++i)
            writeField(type.at(address, i), *type.element, v[i], child(where, i));
        return;
    }
    }
}

void ObjectBuilder::collectCalls(EventList& list, const json& v, const std::string& where) {
    if (!v.is_array()) {
        error(where,
              "expected an array of calls {\"target\", \"call\", \"arg\"}, found " + JsonFile::describe(v));
        return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        std::string at = child(where, i);
        const json& call = v[i];
        if (!call.is_object()) {
            error(at, "expected a call {\"target\", \"call\", \"arg\"}, found " + JsonFile::describe(call));
            continue;
        }
        warnUnknownKeys(call, {"target", "call", "arg", "argType"}, at,
                        [this](const std::string& w, std::string m) { warning(w, std::move(m)); });
        calls_.push_back({&list, &call, at});
    }
}

void ObjectBuilder::resolve() {
    for (const PendingRef& ref : refs_)
        resolveRef(ref);
    refs_.clear();
    for (const PendingCall& call : calls_)
        resolveCall(call);
    calls_.clear();
}

GameObject* ObjectBuilder::lookup(std::string_view path, const std::string& where) {
    bool wellFormed = path.size() > 1 && path.front() == '/' && path.back() != '/' &&
                      path.find("//") == std::string_view::npos;
    if (!wellFormed) {
        error(where, "expected an absolute object path such as \"/Root/Child\", found " + inQuotes(path));
        return nullptr;
    }
    // Walk the prefixes so the message names the first step that fails.
    size_t end = 0;
    while (end != std::string_view::npos) {
        end = path.find('/', end + 1);
        std::string prefix(path.substr(0, end));
        auto it = paths_.find(prefix);
        size_t slash = prefix.rfind('/');
        std::string parentPath = slash == 0 ? std::string("the scene root") : prefix.substr(0, slash);
        std::string name = prefix.substr(slash + 1);
        if (it == paths_.end()) {
            error(where, "dangling reference " + inQuotes(path) + ": " + parentPath + " has no child named " +
                             inQuotes(name));
            return nullptr;
        }
        if (it->second.count > 1) {
            error(where, "ambiguous reference " + inQuotes(path) + ": " + std::to_string(it->second.count) +
                             " objects are named " + inQuotes(name) + " under " + parentPath +
                             "; give the siblings different names");
            return nullptr;
        }
        if (end == std::string_view::npos) return it->second.object;
    }
    return nullptr;
}

Component* ObjectBuilder::lookupComponent(std::string_view path, const std::string& refType,
                                          const std::function<bool(Component*)>& accept,
                                          const std::string& where) {
    const TypeInfo* named = nullptr;
    size_t hash = path.rfind('#');
    if (hash != std::string_view::npos && paths_.find(std::string(path)) == paths_.end()) {
        std::string typeName(path.substr(hash + 1));
        named = types_.find(typeName);
        if (!named || named == &types_.gameObjectType()) {
            error(where, "unknown component type " + inQuotes(typeName) + " after '#' in " + inQuotes(path) +
                             NameHints::suggest(typeName, typeNames(types_)));
            return nullptr;
        }
        path = path.substr(0, hash);
    }
    GameObject* o = lookup(path, where);
    if (!o) return nullptr;
    for (auto& c : o->components()) {
        if (named) {
            if (!c->typeInfo() || !c->typeInfo()->isA(*named)) continue;
            if (accept(c.get())) return c.get();
            error(where, "the " + named->name + " on " + inQuotes(path) + " is not a " + refType);
            return nullptr;
        }
        if (accept(c.get())) return c.get();
    }
    error(where, "dangling reference " + inQuotes(path) + ": the object has no " +
                     (named ? named->name : refType) + " component");
    return nullptr;
}

void ObjectBuilder::resolveRef(const PendingRef& ref) {
    if (ref.type->kind == FieldKind::Object) {
        if (GameObject* o = lookup(ref.path, ref.where))
            *static_cast<Ref<GameObject>*>(ref.address) = Ref<GameObject>(o);
        return;
    }
    if (!ref.type->assignComponent) return;
    lookupComponent(
        ref.path, ref.type->refType, [&](Component* c) { return ref.type->assignComponent(ref.address, c); },
        ref.where);
}

const OperationInfo* ObjectBuilder::chooseOverload(const TypeInfo& type, std::string_view opName,
                                                   const std::vector<const OperationInfo*>& ops,
                                                   const json* arg, const json* argType,
                                                   const std::string& where) {
    std::string full = type.name + "." + std::string(opName);
    auto takes = [&](ParamKind k) -> const OperationInfo* {
        for (const OperationInfo* o : ops)
            if (o->param == k) return o;
        return nullptr;
    };
    if (argType) {
        std::string at = child(where, "argType");
        static constexpr ParamKind kinds[] = {ParamKind::None,   ParamKind::Bool,      ParamKind::Int,
                                              ParamKind::Float,  ParamKind::String,    ParamKind::Enum,
                                              ParamKind::Object, ParamKind::Component, ParamKind::Asset};
        if (!argType->is_string()) {
            error(at,
                  "expected one of none, bool, int, float, string, enum, object, component, asset; found " +
                      JsonFile::describe(*argType));
            return nullptr;
        }
        std::string wanted = argType->get<std::string>();
        for (ParamKind k : kinds)
            if (wanted == paramKindName(k)) {
                if (const OperationInfo* o = takes(k)) return o;
                error(at,
                      full + " has no overload taking " + wanted + " (it takes: " + overloadList(ops) + ")");
                return nullptr;
            }
        error(at, "unknown argument type " + inQuotes(wanted) +
                      "; expected one of none, bool, int, float, string, enum, object, component, asset");
        return nullptr;
    }
    std::string at = child(where, "arg");
    const OperationInfo* chosen = nullptr;
    if (!arg) {
        chosen = takes(ParamKind::None);
        if (!chosen) error(where, full + " needs an argument (it takes: " + overloadList(ops) + ")");
        return chosen;
    }
    if (arg->is_boolean()) {
        chosen = takes(ParamKind::Bool);
    } else if (arg->is_number_integer()) {
        chosen = takes(ParamKind::Int);
        if (!chosen) chosen = takes(ParamKind::Float);
        if (!chosen) chosen = takes(ParamKind::Enum);
    } else if (arg->is_number()) {
        chosen = takes(ParamKind::Float);
    } else if (arg->is_string() || arg->is_null()) {
        std::vector<const OperationInfo*> fits;
        for (const OperationInfo* o : ops)
            if (arg->is_string() ? acceptsString(o->param) : isReferenceParam(o->param)) fits.push_back(o);
        if (fits.size() > 1) {
            error(at, "argument " + JsonFile::describe(*arg) + " fits more than one overload of " + full +
                          " (" + overloadList(fits) + "); add \"argType\" to pick one");
            return nullptr;
        }
        if (fits.size() == 1) chosen = fits.front();
    }
    if (!chosen)
        error(at, "argument " + JsonFile::describe(*arg) + " does not fit any overload of " + full +
                      " (it takes: " + overloadList(ops) + ")");
    return chosen;
}

void ObjectBuilder::resolveCall(const PendingCall& pending) {
    const json& call = *pending.call;
    const std::string& where = pending.where;
    const json* target = member(call, "target");
    const json* callName = member(call, "call");
    bool complete = true;
    if (!target || !target->is_string()) {
        error(target ? child(where, "target") : where,
              "expected \"target\": the path of the object to call, found " +
                  (target ? JsonFile::describe(*target) : std::string("nothing")));
        complete = false;
    }
    std::string typeName, opName;
    if (!callName || !callName->is_string()) {
        error(callName ? child(where, "call") : where,
              "expected \"call\": \"Type.Operation\", found " +
                  (callName ? JsonFile::describe(*callName) : std::string("nothing")));
        complete = false;
    } else {
        std::string s = callName->get<std::string>();
        size_t dot = s.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) {
            error(child(where, "call"), "expected \"Type.Operation\", found " + inQuotes(s));
            complete = false;
        } else {
            typeName = s.substr(0, dot);
            opName = s.substr(dot + 1);
        }
    }
    // The target is looked up even when the call itself is wrong, so both get reported.
    GameObject* object =
        target && target->is_string() ? lookup(target->get<std::string>(), child(where, "target")) : nullptr;
    if (!complete) return;

    std::string callAt = child(where, "call");
    const TypeInfo* type = types_.find(typeName);
    if (!type) {
        error(callAt, "unknown component type " + inQuotes(typeName) +
                          NameHints::suggest(typeName, typeNames(types_)));
        return;
    }
    std::vector<const OperationInfo*> ops = type->findOperations(opName);
    if (ops.empty()) {
        error(callAt, "unknown operation " + inQuotes(opName) + ": " + typeName + " has no such operation" +
                          NameHints::suggest(opName, operationNames(*type)));
        return;
    }
    const OperationInfo* op =
        chooseOverload(*type, opName, ops, member(call, "arg"), member(call, "argType"), where);
    if (!op || !object) return;

    bool isObjectOp = type == &types_.gameObjectType();
    if (!isObjectOp) {
        bool has = false;
        for (auto& c : object->components())
            if (c->typeInfo() && c->typeInfo()->isA(*type)) has = true;
        if (!has)
            warning(child(where, "target"), "the target " + inQuotes(target->get<std::string>()) +
                                                " has no " + typeName +
                                                " component, so the call will be skipped");
    }

    const json* argJson = member(call, "arg");
    const json absent;
    const json& arg = argJson ? *argJson : absent;
    std::string at = child(where, "arg");
    std::string full = typeName + "." + opName + "(" + paramKindName(op->param) + ")";
    Value value;
    switch (op->param) {
    case ParamKind::None:
        break;
    case ParamKind::Bool:
        if (!arg.is_boolean()) {
            error(at, full + " takes true or false, found " + JsonFile::describe(arg));
            return;
        }
        value = arg.get<bool>();
        break;
    case ParamKind::Int: {
        int32_t n = 0;
        if (!readInt(arg, n, at, "an integer argument")) return;
        value = n;
        break;
    }
    case ParamKind::Float: {
        float f = 0;
        if (!readFloat(arg, f, at, "a number argument")) return;
        value = f;
        break;
    }
    case ParamKind::String:
        if (!arg.is_string()) {
            error(at, full + " takes a string, found " + JsonFile::describe(arg));
            return;
        }
        value = arg.get<std::string>();
        break;
    case ParamKind::Enum: {
        int n = 0;
        if (!readEnum(arg, op->enumNames, n, at)) return;
        value = static_cast<int32_t>(n);
        break;
    }
    case ParamKind::Object:
        if (arg.is_null()) {
            value = Ref<GameObject>();
        } else if (!arg.is_string()) {
            error(at, full + " takes an object path, found " + JsonFile::describe(arg));
            return;
        } else if (GameObject* o = lookup(arg.get<std::string>(), at)) {
            value = Ref<GameObject>(o);
        } else {
            return;
        }
        break;
    case ParamKind::Component: {
        if (arg.is_null()) {
            value = Ref<Component>();
            break;
        }
        if (!arg.is_string()) {
            error(at, full + " takes the path of an object with a " + op->refType + ", found " +
                          JsonFile::describe(arg));
            return;
        }
        const TypeInfo* wanted = types_.find(op->refType);
        Component* c = lookupComponent(
            arg.get<std::string>(), op->refType,
            [&](Component* candidate) {
                return !wanted || (candidate->typeInfo() && candidate->typeInfo()->isA(*wanted));
            },
            at);
        if (!c) return;
        value = Ref<Component>(c);
        break;
    }
    case ParamKind::Asset: {
        if (arg.is_null()) {
            value = std::shared_ptr<Asset>();
            break;
        }
        if (!arg.is_string()) {
            error(at,
                  full + " takes the path of a " + op->refType + " asset, found " + JsonFile::describe(arg));
            return;
        }
        std::string problem;
        auto asset = assets_.load(arg.get<std::string>(), op->refType, problem);
        if (!asset) {
            error(at, problem);
            return;
        }
        value = asset;
        break;
    }
    }
    PersistentCall persistent;
    persistent.target = Ref<GameObject>(object);
    persistent.type = isObjectOp ? nullptr : type;
    persistent.operation = op;
    persistent.argument = std::move(value);
    persistent.source = file_ + ": " + where;
    pending.list->addPersistent(std::move(persistent));
}

} // namespace engine
