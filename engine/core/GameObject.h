#pragma once

#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Transform;
class World;
struct TypeInfo;

// A node of the world's hierarchy: a name, a tag, a layer, an active flag, an
// ordered list of children and a list of components, the first of which is
// always its Transform. Objects are created and destroyed through World.
class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Path of names from the root, "/Root/Child".
    std::string path() const;
    bool isChildOf(const GameObject& ancestor) const;

    template <class T> T* addComponent();
    // Takes ownership of a component made elsewhere (the registry, the loader).
    Component* addComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* getComponent() const;
    // The first live component of a registered type (or of a type derived from it).
    Component* findComponent(const TypeInfo& type) const;
    template <class T> std::vector<T*> getComponents() const;
    // Calls `visit(T&)` for each live component of type T, in order, without a list.
    template <class T, class Visit> void forEachComponent(Visit&& visit) const;
    // Own components first, then the children's, depth first.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;

    bool keptAcrossLoads() const { return keepAcrossLoads_; }
    // False while a loader builds the object off-line.
    bool inWorld() const { return inWorld_; }
    bool destroyPending() const { return destroyPending_; }

private:
    friend class World;
    friend class Transform;
    GameObject(World& world, std::string name);
    Component* attach(std::unique_ptr<Component> component, unsigned callbacks);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool keepAcrossLoads_ = false;
    bool destroyPending_ = false;
    bool inWorld_ = false; // false while a loader builds it off-line
    // Walks of the child list under way (callbacks run inside them): the
    // children cannot be re-parented or reordered meanwhile.
    mutable int childWalks_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
};

} // namespace engine

#include "engine/core/Component.h"

namespace engine {

template <class T> T* GameObject::addComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(attach(std::make_unique<T>(), callbackFlagsOf<T>()));
}

template <class T> T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (!c->destroyPending_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyPending_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T, class Visit> void GameObject::forEachComponent(Visit&& visit) const {
    // By index: a visit may add a component to this object.
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyPending_)
            if (auto* t = dynamic_cast<T*>(components_[i].get())) visit(*t);
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* child : children_)
        if (auto* t = child->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (auto* t : getComponents<T>())
        out.push_back(t);
    for (auto* child : children_)
        for (auto* t : child->getComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

} // namespace engine
