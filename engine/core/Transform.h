#pragma once

#include "engine/core/Component.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

#include <initializer_list>
#include <string>

namespace engine {

// Position, rotation and scale of an object, relative to its parent. Every
// object has exactly one; the hierarchy itself is kept by GameObject.
class Transform : public Component {
public:
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    void setLocalRotation(Quat q) { localRotation_ = q.normalized(); }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { localRotation_ = Quat::euler(e); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setPositionAndRotation(Vec3 position, Quat rotation);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Mat4 localToWorldMatrix() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

    void translate(Vec3 delta) { setPosition(position() + delta); }
    void rotate(Vec3 eulerDegrees) {
        localRotation_ = (localRotation_ * Quat::euler(eulerDegrees)).normalized();
    }
    void lookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::up());

    // Hierarchy, as transforms (the same hierarchy as GameObject's).
    Transform* parent() const;
    void setParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const;
    Transform* child(size_t index) const;
    // Finds a descendant by a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    size_t siblingIndex() const;
    void setSiblingIndex(size_t index);

private:
    // Why the child lists in `lists` (null: the world's roots) cannot change now, or empty.
    static std::string busyWith(const GameObject& self, std::initializer_list<const GameObject*> lists);

    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

} // namespace engine
