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

    void onEnable() override;
    void onDisable() override;

    static void registerType(TypeRegistry& registry);

private:
    Ref<MeshRenderer> renderer_;
    bool registered_ = false;
};

// The inverse of an affine matrix (rotation, scale and translation).
Mat4 affineInverse(const Mat4& m);

} // namespace engine
