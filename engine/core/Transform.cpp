/*
 * Derives world position, rotation and scale from local values and the chain of parents, and edits
 * the hierarchy. Only local values are stored: getters climb to the root on each call, setters
 * convert a world value into the parent's space, and children follow a moved parent without any
 * update. setParent() and setSiblingIndex() change the child lists directly, once busyWith() has
 * found none of them being walked.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

// The callbacks of enabling, disabling, destroying and finding run while the
// world walks a child list; changing that list under the walk would skip or
// repeat objects, so a change is refused while any list it touches is walked.
std::string Transform::busyWith(const GameObject& self, std::initializer_list<const GameObject*> lists) {
    for (const GameObject* owner : lists) {
        if (owner && owner->childWalks_ > 0) return owner->path() + " is walking its children";
        // A detached object is not among the world's roots, so a walk over them does not hold it
        // back.
        if (!owner && self.inWorld_ && self.world().rootWalks_ > 0) return "the world is walking its roots";
    }
    return {};
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    Transform* p = parent();
    return p ? p->localToWorldMatrix() * local : local;
}

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    Transform* p = parent();
    // Normalizing at each level keeps rounding errors from building up along a deep chain.
    return p ? (p->rotation() * localRotation_).normalized() : localRotation_;
}

Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    // Multiplies axis by axis and ignores rotations: 2 under 3 gives 6. The skew of a rotated
    // child below an uneven scale cannot be expressed this way.
    return p ? Vec3::scale(p->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return localToWorldMatrix().transformPoint(local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    auto safe = [](float v) { return std::fabs(v) < 1e-9f ? 1e-9f : v; };
    // Undoes translation, rotation and scale in that order. With position 10, scale 2 and no
    // rotation, world 16 gives (16 - 10) / 2 = 3. Scales near zero are replaced by 1e-9 to avoid
    // dividing by zero.
    Vec3 local = rotation().inverse() * (world - position());
    return {local.x / safe(s.x), local.y / safe(s.y), local.z / safe(s.z)};
}

void Transform::setPosition(Vec3 world) {
    Transform* p = parent();
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
}

void Transform::setRotation(Quat world) {
    Transform* p = parent();
    localRotation_ = p ? (p->rotation().inverse() * world).normalized() : world.normalized();
}

void Transform::setPositionAndRotation(Vec3 position, Quat rotation) {
    setPosition(position);
    setRotation(rotation);
}

void Transform::lookAt(Vec3 worldTarget, Vec3 worldUp) {
    Vec3 d = worldTarget - position();
    // A target within about 1e-6 gives no usable direction, so the rotation stays.
    if (d.sqrLength() > 1e-12f) setRotation(Quat::lookRotation(d, worldUp));
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    if (target == self.parent_) return;
    World& world = self.world();
    // Refuse cycles: an object cannot become a child of itself or of its own descendant.
    if (target && (target == &self || target->isChildOf(self))) {
        log().error("setParent refused: " + self.path() + " cannot become a child of " +
                        (target == &self ? std::string("itself") : "its descendant " + target->path()),
                    &self);
        return;
    }
    if (std::string busy = busyWith(self, {self.parent_, target}); !busy.empty()) {
        log().error("setParent refused: " + busy + "; " + self.path() +
                        " keeps its parent; set it after the callback instead",
                    &self);
        return;
    }
    // World values depend on the parent chain, so they must be read before the links change.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = self.activeInHierarchy_;
    if (self.parent_) {
        auto& sib = self.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &self), sib.end());
    } else if (self.inWorld_) {
        world.removeRoot(&self);
    }
    self.parent_ = target;
    if (target)
        target->children_.push_back(&self);
    else if (self.inWorld_)
        world.roots_.push_back(&self);
    // The setters now work against the new parent. World scale 6 under a parent of scale 2 becomes
    // local 3. Without this step the local values stay and the world pose follows the new parent.
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3::one();
        auto safe = [](float v) { return std::fabs(v) < 1e-9f ? 1e-9f : v; };
        localScale_ = {ws.x / safe(ps.x), ws.y / safe(ps.y), ws.z / safe(ps.z)};
    }
    // Moving an active object under an inactive parent turns true into false and is reported. This
    // comes last, when links and pose are final.
    if (self.inWorld_ && wasActive != (self.activeSelf_ && (!target || target->activeInHierarchy_)))
        world.onActiveChanged(self);
}

size_t Transform::childCount() const {
    return gameObject().children().size();
}

Transform* Transform::child(size_t index) const {
    auto& ch = gameObject().children();
    return index < ch.size() ? &ch[index]->transform() : nullptr;
}

Transform* Transform::find(std::string_view path) const {
    const GameObject* at = &gameObject();
    // For "arm/hand" the first round finds "arm", the second "hand" below it. The first match is
    // followed without going back, so a later sibling of the same name is not tried. An empty path
    // gives this transform.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* c : at->children())
            if (c->name() == part && !c->destroyPending_) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return &at->transform();
}

size_t Transform::siblingIndex() const {
    const GameObject& self = gameObject();
    const auto& list = self.parent_ ? self.parent_->children_ : self.world().roots();
    auto it = std::find(list.begin(), list.end(), &self);
    // An object not in the list, such as a detached one without a parent, gets the list's size.
    return static_cast<size_t>(it - list.begin());
}

void Transform::setSiblingIndex(size_t index) {
    GameObject& self = gameObject();
    if (std::string busy = busyWith(self, {self.parent_}); !busy.empty()) {
        log().error("setSiblingIndex refused: " + busy + "; " + self.path() + " keeps its place", &self);
        return;
    }
    auto& list = self.parent_ ? self.parent_->children_ : self.world().roots_;
    auto it = std::find(list.begin(), list.end(), &self);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, so the highest index is the last place: in A, B, C, moving A to 1
    // gives B, A, C, and to 9 gives B, C, A.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<long>(index), &self);
}

} // namespace engine
