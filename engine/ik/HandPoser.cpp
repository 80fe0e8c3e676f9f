/*
 * Copies a hand pose by walking two transform trees side by side and pairing their children by
 * name, once per lateUpdate.
 */
#include "engine/ik/HandPoser.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void HandPoser::registerType(TypeRegistry& r) {
    r.add<HandPoser>("HandPoser").field("poseRoot", &HandPoser::poseRoot);
}

void HandPoser::lateUpdate() {
    if (Transform* pose = poseRoot.get()) match(transform(), *pose);
}

// A child without a namesake keeps its rotation and its subtree is not visited; of several
// namesakes the first one counts.
void HandPoser::match(Transform& finger, const Transform& pose) {
    for (size_t i = 0; i < finger.childCount(); ++i) {
        Transform* child = finger.child(i);
        const std::string& name = child->gameObject().name();
        for (size_t j = 0; j < pose.childCount(); ++j) {
            Transform* poseChild = pose.child(j);
            if (poseChild->gameObject().name() != name) continue;
            // Only the rotation is taken, so the hand keeps its own bone lengths.
            child->setLocalRotation(poseChild->localRotation());
            match(*child, *poseChild);
            break;
        }
    }
}

} // namespace engine
