/*
 * Builds and searches the table of component types. The constructor sets up the GameObject entry
 * first, since its operations are added to it, and then registers Transform. GameObject is kept
 * outside the two maps, so only lookup by name or gameObjectType() finds it.
 */
#include "engine/reflect/TypeRegistry.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

std::string registeredNameOf(const TypeRegistry& registry, std::type_index type) {
    const TypeInfo* info = registry.find(type);
    // The fallback keeps a usable word for messages when the type is not registered.
    return info ? info->name : std::string("Component");
}

TypeRegistry::TypeRegistry() : gameObject_(std::make_unique<TypeInfo>()) {
    gameObject_->name = "GameObject";
    gameObject_->type = typeid(GameObject);
    addObjectOperation({"SetActive", ParamKind::Bool, {}, {}, [](Object& self, const Value& v) {
                            static_cast<GameObject&>(self).setActive(std::get<bool>(v));
                        }});
    addObjectOperation({"Destroy", ParamKind::None, {}, {}, [](Object& self, const Value&) {
                            auto& o = static_cast<GameObject&>(self);
                            o.world().destroy(&o);
                        }});
    add<Transform>("Transform");
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    if (name == "GameObject") return gameObject_.get();
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> TypeRegistry::create(std::string_view name) const {
    const TypeInfo* info = find(name);
    // Types that are abstract or lack a default constructor have no create function, nor does
    // GameObject; these give null, as an unknown name does.
    return info && info->create ? info->create() : nullptr;
}

void TypeRegistry::identify(Component& c) const {
    if (c.typeInfo_) return;
    // typeid gives the object's actual class. An unregistered one stays null, so a later call
    // looks again.
    c.typeInfo_ = find(typeid(c));
}

void TypeRegistry::stamp(Component& c, const TypeInfo* info) {
    c.typeInfo_ = info;
    c.callbacks_ = info->callbacks;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    // The map is ordered, so types come out sorted by name.
    for (auto& [name, info] : byName_)
        out.push_back(info.get());
    return out;
}

} // namespace engine
