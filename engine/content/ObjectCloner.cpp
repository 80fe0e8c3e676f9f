#include "engine/content/ObjectCloner.h"

#include "engine/content/ObjectBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

GameObject* instantiate(GameObject& original, GameObject* parent) {
    World& world = original.world();
    GameObject* copy = ObjectCloner(world).cloneDetached(original);
    ObjectBuilder::place(world, copy, parent);
    return copy;
}

template <class T> T* ObjectCloner::mapped(T* original) const {
    if (!original) return nullptr;
    auto it = copies_.find(original);
    return it == copies_.end() ? original : static_cast<T*>(it->second);
}

GameObject* ObjectCloner::cloneDetached(GameObject& original) {
    copies_.clear();
    components_.clear();
    GameObject* root = copyTree(original, nullptr);
    // Fields last: a reference may point at any object of the copied tree.
    for (const Pair& p : components_)
        for (const TypeInfo* t = p.type; t; t = t->base)
            for (const FieldInfo& f : t->fields)
                copyField(f.address(*p.from), f.address(*p.to), f.type);
    return root;
}

GameObject* ObjectCloner::copyTree(GameObject& original, GameObject* parent) {
    GameObject* copy = world_.createDetached(original.name());
    if (parent) world_.setParentDetached(copy, parent);
    copy->setTag(original.tag());
    copy->setLayer(original.layer());
    copy->setActive(original.activeSelf());
    Transform& from = original.transform();
    copy->transform().setLocalPosition(from.localPosition());
    copy->transform().setLocalRotation(from.localRotation());
    copy->transform().setLocalScale(from.localScale());
    copies_[&original] = copy;
    copies_[&from] = &copy->transform();
    for (auto& c : original.components()) {
        if (c.get() == &from || !c->alive()) continue;
        const TypeInfo* type = c->typeInfo();
        std::unique_ptr<Component> made = type && type->create ? type->create() : nullptr;
        if (!made) {
            world_.engine().log().warning("instantiate: the " + std::string(c->typeName()) + " on " +
                                              original.path() +
                                              " cannot be copied (its type cannot be created by name)",
                                          &original);
            continue;
        }
        made->setEnabled(c->enabled());
        Component* added = copy->addComponent(std::move(made));
        copies_[c.get()] = added;
        components_.push_back({c.get(), added, type});
    }
    for (GameObject* child : original.children())
        if (child->alive() && !child->destroyPending()) copyTree(*child, copy);
    return copy;
}

void ObjectCloner::copyField(const void* from, void* to, const FieldType& type) {
    switch (type.kind) {
    case FieldKind::Bool:
        *static_cast<bool*>(to) = *static_cast<const bool*>(from);
        return;
    case FieldKind::Int:
        *static_cast<int32_t*>(to) = *static_cast<const int32_t*>(from);
        return;
    case FieldKind::Float:
        *static_cast<float*>(to) = *static_cast<const float*>(from);
        return;
    case FieldKind::String:
        *static_cast<std::string*>(to) = *static_cast<const std::string*>(from);
        return;
    case FieldKind::Vec2:
        *static_cast<Vec2*>(to) = *static_cast<const Vec2*>(from);
        return;
    case FieldKind::Vec3:
        *static_cast<Vec3*>(to) = *static_cast<const Vec3*>(from);
        return;
    case FieldKind::Quat:
        *static_cast<Quat*>(to) = *static_cast<const Quat*>(from);
        return;
    case FieldKind::Color:
        *static_cast<Color*>(to) = *static_cast<const Color*>(from);
        return;
    case FieldKind::Enum:
        if (type.getEnum && type.setEnum) type.setEnum(to, type.getEnum(from));
        return;
    case FieldKind::Object: {
        auto& src = *static_cast<const Ref<GameObject>*>(from);
        *static_cast<Ref<GameObject>*>(to) =
            src.get() ? Ref<GameObject>(mapped(src.get())) : Ref<GameObject>();
        return;
    }
    case FieldKind::Component:
        if (type.readComponent && type.assignComponent)
            type.assignComponent(to, mapped(type.readComponent(from)));
        return;
    case FieldKind::Asset:
        if (type.readAsset && type.assignAsset) type.assignAsset(to, type.readAsset(from));
        return;
    case FieldKind::EventList: {
        auto& dst = *static_cast<EventList*>(to);
        dst.persistent() = static_cast<const EventList*>(from)->persistent();
        for (PersistentCall& call : dst.persistent()) {
            if (GameObject* target = call.target.get()) call.target = Ref<GameObject>(mapped(target));
            if (auto* o = std::get_if<Ref<GameObject>>(&call.argument); o && o->get())
                *o = Ref<GameObject>(mapped(o->get()));
            if (auto* c = std::get_if<Ref<Component>>(&call.argument); c && c->get())
                *c = Ref<Component>(mapped(c->get()));
        }
        return;
    }
    case FieldKind::Array:
        if (!type.element || !type.size || !type.resize || !type.at) return;
        {
            size_t n = type.size(from);
            type.resize(to, n);
            // `at` hands out element addresses of a vector it does not change here.
            void* source = const_cast<void*>(from);
            for (size_t i = 0; i < n; ++i)
                copyField(type.at(source, i), type.at(to, i), *type.element);
        }
        return;
    }
}

} // namespace engine
