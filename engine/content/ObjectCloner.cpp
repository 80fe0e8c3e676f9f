/*
 * Copies a live object tree in two passes. copyTree first creates the objects and components,
 * noting in copies_ which copy stands for which original and in components_ which pairs still need
 * their fields. cloneDetached then walks those pairs and copies the registered fields, sending
 * references through mapped(). The tree stays detached until instantiate() places it, so it joins
 * the world with its fields filled in.
 */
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

// Anything without an entry in copies_ comes back unchanged, which keeps references out of the
// tree shared with the original. Null stays null.
Object* ObjectCloner::mapped(Object* original) const {
    if (!original) return nullptr;
    auto it = copies_.find(original);
    return it == copies_.end() ? original : it->second;
}

GameObject* ObjectCloner::cloneDetached(GameObject& original) {
    // Both tables describe one clone only, so they start empty if the same cloner is used again.
    copies_.clear();
    components_.clear();
    GameObject* root = copyTree(original, nullptr);
    // Fields last: a reference may point at any object of the copied tree.
    struct Mapping : CopyContext {
        const ObjectCloner& cloner;
        explicit Mapping(const ObjectCloner& c) : cloner(c) {}
        Object* mapped(Object* original) override { return cloner.mapped(original); }
    } mapping(*this);
    // Each type lists its own fields, so the walk up the base chain is what copies inherited ones.
    for (const Pair& p : components_)
        for (const TypeInfo* t = p.type; t; t = t->base)
            for (const FieldInfo& f : t->fields)
                f.copy(*p.from, *p.to, mapping);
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
    // The copy already has its own Transform, so it is mapped by hand here and skipped in the
    // component loop below.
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
    // Skipping a child drops its whole subtree, and none of it gets an entry in copies_.
    for (GameObject* child : original.children())
        if (child->alive() && !child->destroyPending()) copyTree(*child, copy);
    return copy;
}

} // namespace engine
