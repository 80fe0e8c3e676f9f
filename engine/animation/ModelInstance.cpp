/*
 * Builds the live objects for a model: one game object per node, carrying the renderers, skinning,
 * colliders and view markers the node calls for. build() first fills nodes_, which maps a model's
 * node index to its object, either by adopting objects that a copied instance already has or by
 * creating the hierarchy from the roots. Only then does dress() run over the indexes, because a
 * skin refers to its joints by index and a joint may come later in the list than the mesh it
 * moves. The contact shadow is added last, sized from the skinned meshes. Lookups by name and
 * visibility changes go through the same table.
 */
#include "engine/animation/ModelInstance.h"

#include "engine/animation/ModelNode.h"
#include "engine/animation/SkinnedMesh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/scene3d/ViewCell.h"
#include "engine/scene3d/ViewPortal.h"

#include <algorithm>

namespace engine {

// Takes out-of-range indexes, -1 included, and answers null for them. Null also comes back for a
// slot that has no object, so callers must test the result even for a valid index.
GameObject* ModelInstance::nodeObject(int node) const {
    return node >= 0 && static_cast<size_t>(node) < nodes_.size() ? nodes_[static_cast<size_t>(node)].get()
                                                                  : nullptr;
}

// Switches just the node objects directly below this one, so the active flags set deeper down,
// such as those of "Alt_" nodes, keep their own state.
void ModelInstance::SetVisible(bool visible) {
    for (const auto& node : nodes_)
        if (GameObject* object = node.get(); object && object->parent() == &gameObject())
            object->setActive(visible);
    if (GameObject* shadow = contactShadow_.get()) shadow->setActive(visible);
}

GameObject* ModelInstance::findNode(std::string_view name) const {
    return model ? nodeObject(model->findNode(name)) : nullptr;
}

void ModelInstance::awake() {
    build();
}

void ModelInstance::build() {
    // A filled table means the instance is built, so a second call does nothing and cannot create
    // the hierarchy twice.
    if (!model || !nodes_.empty()) return;
    nodes_.assign(model->nodes().size(), {});
    // A copy of an instance already has its node objects: take them over.
    bool adopted = false;
    for (ModelNode* marker : gameObject().getComponentsInChildren<ModelNode>(true))
        if (marker->node >= 0 && static_cast<size_t>(marker->node) < nodes_.size() &&
            marker->gameObject().getComponentInParent<ModelInstance>() == this) {
            // The owner test above keeps out the nodes of another ModelInstance placed further
            // down, whose indexes count in that instance's own model.
            nodes_[static_cast<size_t>(marker->node)] = &marker->gameObject();
            adopted = true;
        }
    if (!adopted)
        for (int root : model->roots())
            createNode(root, gameObject());
    for (size_t i = 0; i < nodes_.size(); ++i)
        dress(static_cast<int>(i));
    addContactShadow();
}

void ModelInstance::addContactShadow() {
    // How far the skinned meshes reach across the ground in their rest pose.
    float width = 0, depth = 0;
    for (const ModelAsset::Node& n : model->nodes()) {
        // Alternative looks are left out so that a part which starts switched off does not widen
        // the shadow.
        if (n.skin < 0 || n.mesh < 0 || n.name.find("Alt_") != std::string::npos) continue;
        const Mesh& mesh = *model->meshes()[static_cast<size_t>(n.mesh)];
        width = std::max(width, mesh.boundsMax().x - mesh.boundsMin().x);
        depth = std::max(depth, mesh.boundsMax().z - mesh.boundsMin().z);
    }
    // A model without a skinned mesh leaves both at zero and gets no shadow.
    if (!(width > 0) || !(depth > 0)) return;
    // A copy of an instance brought its shadow along.
    for (GameObject* child : gameObject().children())
        if (child->name() == "ContactShadow" && child->getComponent<ModelNode>() == nullptr) {
            // A child with a ModelNode belongs to the model even if it bears this name, so it is
            // not taken for the shadow.
            contactShadow_ = child;
            return;
        }
    GameObject* o = nullptr;
    if (gameObject().inWorld()) {
        o = world().createObject("ContactShadow", &gameObject());
    } else {
        o = world().createDetached("ContactShadow");
        world().setParentDetached(o, &gameObject());
    }
    o->setLayer(gameObject().layer());
    // Lifted clear of floor boards and rugs. Arms and tails reach wide but let the light
    // by: the shadow is the body's, a little wider front to back, so it shows beside the
    // feet from the side too.
    o->transform().setLocalPosition({0, 0.05f, 0});
    // Bounds 1.0 wide and 0.5 deep give a scale of 0.8 by 0.7; a width of 4 would give 3.2 and is
    // held at 2.5.
    o->transform().setLocalScale(
        {std::clamp(width * 0.8f, 0.3f, 2.5f), 1, std::clamp(depth * 1.4f, 0.3f, 2.5f)});
    auto* mr = o->addComponent<MeshRenderer>();
    mr->shape = MeshShape::ContactShadow;
    mr->shade = true;
    mr->castShadows = false;
    contactShadow_ = o;
}

// Creates the object for one node and then, recursively, its children, so a parent exists before
// anything is attached to it.
GameObject* ModelInstance::createNode(int node, GameObject& parent) {
    const ModelAsset::Node& n = model->nodes()[static_cast<size_t>(node)];
    // While a loader still builds the scene the nodes hang detached like their parent.
    GameObject* o = nullptr;
    if (parent.inWorld()) {
        o = world().createObject(n.name, &parent);
    } else {
        o = world().createDetached(n.name);
        world().setParentDetached(o, &parent);
    }
    o->setLayer(parent.layer());
    Transform& t = o->transform();
    t.setLocalPosition(n.rest.translation);
    t.setLocalRotation(n.rest.rotation);
    t.setLocalScale(n.rest.scale);
    // The stored index is what lets build() match a copied object to its node again.
    o->addComponent<ModelNode>()->node = node;
    // Alternative looks (a second hair style, the brows of a mood) come switched off;
    // a chooser or an animation turns them on.
    if (n.name.find("Alt_") != std::string::npos) o->setActive(false);
    nodes_[static_cast<size_t>(node)] = o;
    for (int child : n.children)
        createNode(child, *o);
    return o;
}

void ModelInstance::addCollider(GameObject& o, const ModelAsset::ColliderShape& shape) {
    // A copy brings its colliders along; only a mesh collider's mesh is not copied.
    if (auto* existing = o.getComponent<Collider>()) {
        if (auto* mc = dynamic_cast<MeshCollider*>(existing); mc && !mc->sharedMesh)
            mc->sharedMesh = shape.mesh;
        return;
    }
    Vec3 size = shape.size;
    switch (shape.kind) {
    case ModelAsset::ColliderKind::Box: {
        auto* c = o.addComponent<BoxCollider>();
        c->center = shape.center;
        c->size = size;
        break;
    }
    case ModelAsset::ColliderKind::Sphere: {
        auto* c = o.addComponent<SphereCollider>();
        c->center = shape.center;
        // Half the longest side: bounds of 1 by 2 by 1 give a radius of 1, so the sphere reaches
        // past the shorter sides.
        c->radius = std::max({size.x, size.y, size.z}) * 0.5f;
        break;
    }
    case ModelAsset::ColliderKind::Capsule: {
        // Along the longest side of the bounds, as thick as the wider of the other two.
        auto* c = o.addComponent<CapsuleCollider>();
        c->center = shape.center;
        // On equal sides X wins over Z and Z over Y. Bounds of 0.4 by 1.8 by 0.6 fail both tests
        // and end up along Y, with height 1.8 and radius 0.3.
        if (size.x >= size.y && size.x >= size.z) {
            c->direction = CapsuleDirection::X;
            c->height = size.x;
            c->radius = std::max(size.y, size.z) * 0.5f;
        } else if (size.z >= size.y) {
            c->direction = CapsuleDirection::Z;
            c->height = size.z;
            c->radius = std::max(size.x, size.y) * 0.5f;
        } else {
            c->direction = CapsuleDirection::Y;
            c->height = size.y;
            c->radius = std::max(size.x, size.z) * 0.5f;
        }
        break;
    }
    case ModelAsset::ColliderKind::Mesh:
        o.addComponent<MeshCollider>()->sharedMesh = shape.mesh;
        break;
    }
}

// Works on new and adopted objects alike: components are looked up before they are added, so a
// copy does not get a second set. Collider nodes and view markers return early and are given no
// renderer.
void ModelInstance::dress(int node) {
    GameObject* o = nodeObject(node);
    const ModelAsset::Node& n = model->nodes()[static_cast<size_t>(node)];
    if (!o || n.mesh < 0) return;
    if (n.collider) {
        if (!colliders) return;
        for (const auto& shape : model->colliders())
            if (shape.node == node) addCollider(*o, shape);
        return;
    }
    if (addViewMarker(*o, n)) return;
    auto* mr = o->getComponent<MeshRenderer>();
    if (!mr) mr = o->addComponent<MeshRenderer>();
    mr->modelMesh = model->meshes()[static_cast<size_t>(n.mesh)];
    mr->color = model->meshColors()[static_cast<size_t>(n.mesh)];
    if (n.name.starts_with("Contact_")) {
        mr->shade = true;
        mr->castShadows = false;
    }
    if (n.skin < 0) return;
    const ModelAsset::Skin& skin = model->skins()[static_cast<size_t>(n.skin)];
    auto* sm = o->getComponent<SkinnedMesh>();
    if (!sm) sm = o->addComponent<SkinnedMesh>();
    sm->joints.clear();
    for (int j : skin.joints) {
        GameObject* joint = nodeObject(j);
        // A missing joint still takes its place as null, because entry i here must stay paired
        // with entry i of inverseBind.
        sm->joints.emplace_back(joint ? &joint->transform() : nullptr);
    }
    sm->inverseBind = skin.inverseBind;
    // Called last, once both lists are filled.
    sm->jointsChanged();
}

bool ModelInstance::addViewMarker(GameObject& o, const ModelAsset::Node& n) {
    const bool cell = n.name.starts_with("CELL_"), portal = n.name.starts_with("PORTAL_");
    if (!cell && !portal) return false;
    const Mesh& mesh = *model->meshes()[static_cast<size_t>(n.mesh)];
    if (cell) {
        auto* c = o.getComponent<ViewCell>();
        if (!c) c = o.addComponent<ViewCell>();
        c->cellName = n.name.substr(5);
        // The bounds are taken as the mesh has them; the node's position, rotation and scale are
        // not applied here.
        c->boundsMin = mesh.boundsMin();
        c->boundsMax = mesh.boundsMax();
    } else {
        // PORTAL_<cell>_<number>
        std::string_view rest = std::string_view(n.name).substr(7);
        auto* p = o.getComponent<ViewPortal>();
        if (!p) p = o.addComponent<ViewPortal>();
        // "PORTAL_Big_Hall_2" gives "Big_Hall", as only the last underscore splits off the number.
        // Without one, rfind returns npos and the min keeps the whole rest, so "PORTAL_Hall" gives
        // "Hall".
        p->cellName = std::string(rest.substr(0, std::min(rest.size(), rest.rfind('_'))));
        p->boundsMin = mesh.boundsMin();
        p->boundsMax = mesh.boundsMax();
    }
    return true;
}

void ModelInstance::registerType(TypeRegistry& registry) {
    registry.add<ModelInstance>("ModelInstance")
        .field("model", &ModelInstance::model)
        .field("colliders", &ModelInstance::colliders)
        .op<bool>("SetVisible", &ModelInstance::SetVisible);
}

} // namespace engine
