#pragma once

#include "engine/animation/ModelAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <vector>

namespace engine {

class GameObject;
class TypeRegistry;

// Puts a model's nodes into the scene as child objects of this one, each at its
// rest pose: mesh nodes get a MeshRenderer drawing the node's mesh (and a
// SkinnedMesh when skinned), so doors, drawers and bones are objects of their
// own that animators, scripts and physics can move. Collision shape nodes
// (COL_Box*, COL_Sphere*, COL_Capsule*, COL_Mesh*) get a collider fitted to
// their mesh's bounds (the mesh itself for COL_Mesh*) and are not drawn; they
// belong to the nearest rigid body above them, like any collider. Nodes whose name
// holds "Alt_" (alternative hair styles, mood brows) start switched off. Nodes named
// Contact_* are shades (soft contact shadows under furniture, see MeshRenderer::shade).
// CELL_<name> nodes become ViewCells and PORTAL_<name>_* nodes their ViewPortals (not drawn).
// A skinned model (a character, a pet) stands on a soft shadow of its own: a child
// "ContactShadow" at its feet, sized to its rest pose, shown and hidden with it.
class ModelInstance : public Component {
public:
    std::shared_ptr<ModelAsset> model;
    // Whether the collision shape nodes get their colliders; off where the
    // scene gives the object colliders of its own (a vehicle held up on its
    // wheel rays, whose model's box reaches the ground).
    bool colliders = true;

    // The object made for a node, or null.
    GameObject* nodeObject(int node) const;
    GameObject* findNode(std::string_view name) const;
    // Shows or hides the whole model by switching the objects of its top
    // nodes on or off; the instance's own object and its other children stay.
    void SetVisible(bool visible);

    // Makes the node objects now, once: a scene loader resolving a path into the
    // model calls this while the scene is still being built, before awake.
    void buildNodes() { build(); }

    void awake() override;

    static void registerType(TypeRegistry& registry);

private:
    void build();
    GameObject* createNode(int node, GameObject& parent);
    void dress(int node);
    static void addCollider(GameObject& o, const ModelAsset::ColliderShape& shape);

    void addContactShadow();
    bool addViewMarker(GameObject& o, const ModelAsset::Node& n);

    std::vector<Ref<GameObject>> nodes_;
    Ref<GameObject> contactShadow_;
};

} // namespace engine
