/*
 * Computes the joint matrices that skin a mesh and writes them to the MeshRenderer on the same
 * object. Enabling adds the component to the AnimationSystem and disabling takes it out;
 * updateJoints does the work of a pass. It runs prepare first when the cached hierarchy does not
 * fit the joint count. Each result applies the inverse bind matrix, then the joint's world matrix,
 * then the inverse of this object's own.
 */
#include "engine/animation/SkinnedMesh.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/scene3d/MeshRenderer.h"

#include <cmath>

namespace engine {

Mat4 affineInverse(const Mat4& m) {
    float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    Mat4 r;
    // A determinant this small has no usable inverse, so the default matrix is returned instead of
    // dividing by it. A uniform scale of 0.00005 gives 1.25e-13 and ends here.
    if (std::fabs(det) < 1e-12f) return r;
    float s = 1 / det;
    r.at(0, 0) = (e * i - f * h) * s;
    r.at(0, 1) = (c * h - b * i) * s;
    r.at(0, 2) = (b * f - c * e) * s;
    r.at(1, 0) = (f * g - d * i) * s;
    r.at(1, 1) = (a * i - c * g) * s;
    r.at(1, 2) = (c * d - a * f) * s;
    r.at(2, 0) = (d * h - e * g) * s;
    r.at(2, 1) = (b * g - a * h) * s;
    r.at(2, 2) = (a * e - b * d) * s;
    Vec3 t{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    // The new translation is minus the inverted 3x3 times the old one: scale 2 with x translation
    // 6 becomes scale 0.5 with translation -3.
    for (int row = 0; row < 3; ++row)
        r.at(row, 3) = -(r.at(row, 0) * t.x + r.at(row, 1) * t.y + r.at(row, 2) * t.z);
    return r;
}

void SkinnedMesh::prepare() {
    size_t n = joints.size();
    parents_.assign(n, -1);
    for (size_t j = 0; j < n; ++j)
        if (Transform* t = joints[j].get())
            for (size_t k = 0; k < n; ++k)
                if (k != j && joints[k].get() == t->parent()) parents_[j] = static_cast<int>(k);
    // Parents before children, so each joint's matrix builds on its parent's.
    order_.clear();
    std::vector<char> placed(n, 0);
    // Repeated passes handle joints listed child first. With joint 0 under 1 and 1 under 2, the
    // passes place 2, then 1, then 0.
    for (size_t pass = 0; pass <= n && order_.size() < n; ++pass)
        for (size_t j = 0; j < n; ++j)
            if (!placed[j] && (parents_[j] < 0 || placed[static_cast<size_t>(parents_[j])])) {
                placed[j] = 1;
                order_.push_back(j);
            }
    // A loop of parents cannot happen in a hierarchy; should one appear, those joints go last.
    for (size_t j = 0; j < n; ++j)
        if (!placed[j]) {
            parents_[j] = -1;
            order_.push_back(j);
        }
    world_.resize(n);
}

void SkinnedMesh::updateJoints() {
    if (!renderer_) renderer_ = getComponent<MeshRenderer>();
    MeshRenderer* mr = renderer_.get();
    if (!mr) return;
    if (parents_.size() != joints.size()) prepare();
    size_t n = std::min({joints.size(), inverseBind.size(), Renderer::MaxJoints});
    // Sized once; later frames overwrite in place.
    if (mr->skinJoints.size() != n) mr->skinJoints.resize(n);
    Mat4 toLocal = affineInverse(transform().localToWorldMatrix());
    // Goes through joints beyond n too, because a joint within the limit may have its parent past
    // it.
    for (size_t j : order_) {
        Transform* t = joints[j].get();
        if (!t) continue;
        int p = parents_[j];
        // A listed parent comes earlier in order_, so its matrix is already from this pass. A
        // joint with no listed parent, or whose parent reference is now null, takes its world
        // matrix from its own transform.
        world_[j] = p >= 0 && joints[static_cast<size_t>(p)]
                        ? world_[static_cast<size_t>(p)] *
                              Mat4::trs(t->localPosition(), t->localRotation(), t->localScale())
                        : t->localToWorldMatrix();
        if (j < n) mr->skinJoints[j] = toLocal * world_[j] * inverseBind[j];
    }
}

void SkinnedMesh::onEnable() {
    engine().get<AnimationSystem>().add(*this);
    registered_ = true;
}

void SkinnedMesh::onDisable() {
    if (registered_) engine().get<AnimationSystem>().remove(*this);
    registered_ = false;
}

void SkinnedMesh::registerType(TypeRegistry& registry) {
    // inverseBind is not registered; for a copied model, ModelInstance's dress fills it in again.
    registry.add<SkinnedMesh>("SkinnedMesh").field("joints", &SkinnedMesh::joints);
}

} // namespace engine
