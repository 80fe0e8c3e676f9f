#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Mat4.h"

#include <vector>

namespace engine {

class MeshRenderer;
class Transform;
class TypeRegistry;

// Skins the mesh of the MeshRenderer on the same object: after every
// animation pass it writes the renderer's joint matrices, each joint's pose
// relative to this object with the joint's inverse bind matrix applied.
class SkinnedMesh : public Component {
public:
    std::vector<Ref<Transform>> joints;
    std::vector<Mat4> inverseBind; // one per joint

    void updateJoints();
    // Call after changing `joints`: the joint hierarchy is worked out again.
    void jointsChanged() { parents_.clear(); }

    void onEnable() override;
    void onDisable() override;

    static void registerType(TypeRegistry& registry);

private:
    void prepare();

    Ref<MeshRenderer> renderer_;
    // Per joint: the joint that is its parent (-1 for none), an order with
    // parents first, and the world matrices of the pass.
    std::vector<int> parents_;
    std::vector<size_t> order_;
    std::vector<Mat4> world_;
    bool registered_ = false;
};

// The inverse of an affine matrix (rotation, scale and translation).
Mat4 affineInverse(const Mat4& m);

} // namespace engine
