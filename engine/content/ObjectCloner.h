#pragma once

#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Object;
class World;
struct FieldType;
struct TypeInfo;

// A live copy of `original` and its children under `parent` (or at the root):
// every registered field of every component, event lists included, with
// references into the copied tree pointing at the matching copy and references
// outside it left as they are. Run-time listeners of event lists are not
// copied. A component type the registry cannot create is left out (and logged).
GameObject* instantiate(GameObject& original, GameObject* parent = nullptr);

// Copies an object tree through the type registry; used by instantiate().
class ObjectCloner {
public:
    explicit ObjectCloner(World& world) : world_(world) {}
    // A detached copy of the tree (World::createDetached), references remapped.
    GameObject* cloneDetached(GameObject& original);

private:
    struct Pair {
        Component* from;
        Component* to;
        const TypeInfo* type;
    };
    GameObject* copyTree(GameObject& original, GameObject* parent);
    // The copy of an object of the copied tree, or the object itself.
    Object* mapped(Object* original) const;

    World& world_;
    std::unordered_map<const Object*, Object*> copies_;
    std::vector<Pair> components_;
};

} // namespace engine
