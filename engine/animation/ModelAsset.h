#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/NodePose.h"
#include "engine/math/Mat4.h"
#include "engine/reflect/Asset.h"
#include "engine/render/Mesh.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A glTF 2.0 model (.glb or .gltf) of the content folder: its node hierarchy,
// meshes, skins, clips and the collision shapes its nodes name. Coordinates are
// converted to the engine's (y up, z forward, x to the right of forward).
class ModelAsset : public Asset {
public:
    static constexpr const char* AssetType = "Model";

    // What a node named COL_Box*, COL_Sphere*, COL_Capsule* or COL_Mesh* stands for.
    enum class ColliderKind { Box, Sphere, Capsule, Mesh };
    struct ColliderShape {
        ColliderKind kind = ColliderKind::Box;
        int node = -1;
        // Bounds of the node's mesh in the node's own space.
        Vec3 center;
        Vec3 size;
        // The triangles, for mesh colliders.
        std::shared_ptr<const Mesh> mesh;
    };

    struct Node {
        std::string name;
        int parent = -1;
        std::vector<int> children;
        NodePose rest;
        // Index into meshes(), or -1. A node's primitives are merged into one mesh.
        int mesh = -1;
        // Index into skins() for a skinned mesh node, or -1.
        int skin = -1;
        // A collision shape, not drawn.
        bool collider = false;
        // Marks walkable floor for navigation ("_Walk" in the name).
        bool walkable = false;
    };

    struct Skin {
        std::vector<int> joints; // node indexes
        std::vector<Mat4> inverseBind;
    };

    const std::vector<Node>& nodes() const { return nodes_; }
    // Nodes without a parent, in scene order.
    const std::vector<int>& roots() const { return roots_; }
    const std::vector<std::shared_ptr<const Mesh>>& meshes() const { return meshes_; }
    // Per mesh: the material base colour its renderer multiplies in; white when
    // its primitives' colours differ and were baked into the vertex colours.
    const std::vector<Color>& meshColors() const { return meshColors_; }
    const std::vector<Skin>& skins() const { return skins_; }
    const std::vector<std::shared_ptr<const AnimationClip>>& clips() const { return clips_; }
    const std::vector<ColliderShape>& colliders() const { return colliders_; }

    int findNode(std::string_view name) const;
    const AnimationClip* findClip(std::string_view name) const;

    // Loader for the asset cache: null and "file: place: reason" for a malformed file.
    static std::shared_ptr<Asset> loadFile(const std::filesystem::path& file, std::string& error);

private:
    friend class GltfBuilder;
    std::vector<Node> nodes_;
    std::vector<int> roots_;
    std::vector<std::shared_ptr<const Mesh>> meshes_;
    std::vector<Color> meshColors_;
    std::vector<Skin> skins_;
    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    std::vector<ColliderShape> colliders_;
};

} // namespace engine
