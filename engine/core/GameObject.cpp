/*
 * Builds an object around its Transform and keeps it in step with the world. The constructor and
 * both ways of adding a component go through attach, which links and identifies the component
 * before the object takes ownership. Activity changes are passed to the world, which also hears of
 * new components once the object is in it.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    // No callback flags are passed, and inWorld_ is still false, so the world is not notified
    // here.
    attach(std::move(t), 0);
}

GameObject::~GameObject() = default;

Component* GameObject::findComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (c->alive() && !c->destroyPending_ && c->typeInfo() && c->typeInfo()->isA(type)) return c.get();
    return nullptr;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->onActiveChanged(*this);
}

std::string GameObject::path() const {
    // Recurses to the root first: "A" gives "/A", its child "B" gives "/A/B".
    std::string p = parent_ ? parent_->path() : std::string();
    return p + "/" + name_;
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

Component* GameObject::addComponent(std::unique_ptr<Component> component) {
    // Read before the call below, because the move may empty the pointer before another argument
    // is evaluated.
    unsigned flags = component->callbacks_;
    return attach(std::move(component), flags);
}

Component* GameObject::attach(std::unique_ptr<Component> component, unsigned callbacks) {
    Component* c = component.get();
    c->gameObject_ = this;
    c->callbacks_ = callbacks;
    world_->engine().types().identify(*c);
    components_.push_back(std::move(component));
    if (inWorld_) world_->onComponentAdded(*c);
    return c;
}

} // namespace engine
