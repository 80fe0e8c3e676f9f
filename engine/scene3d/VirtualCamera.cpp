#include "engine/scene3d/VirtualCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/VirtualCameraRegistry.h"

namespace engine {

CameraPose VirtualCamera::pose() const {
    CameraPose p;
    p.fieldOfView = fieldOfView;
    if (follow) {
        Vec3 o = offset;
        if (followHeading) {
            Vec3 heading = follow->forward();
            // Dropping the height keeps the offset level: a forward of (1, -1, 0) turns it just as
            // (1, 0, 0) would.
            heading.y = 0;
            // Pointing straight up or down gives no heading: keep the world axes then.
            if (heading.sqrLength() > 1e-8f) o = Quat::lookRotation(heading) * offset;
        }
        p.position = follow->position() + o;
    } else {
        p.position = transform().position();
    }
    p.rotation = transform().rotation();
    if (lookAt) {
        // Measured from the final position, offset included, so the position must be settled
        // before this step.
        Vec3 toTarget = lookAt->position() - p.position;
        // Standing on the target gives no direction; keep the own rotation then.
        if (toTarget.sqrLength() > 1e-10f) p.rotation = Quat::lookRotation(toTarget);
    }
    return p;
}

bool VirtualCamera::subject(Vec3& point) const {
    if (!lookAt) return false;
    point = lookAt->position();
    return true;
}

Transform* VirtualCamera::subjectBody() const {
    if (follow) return follow.get();
    if (!lookAt) return nullptr;
    // A look point is a child of the character it marks.
    Transform* parent = lookAt->parent();
    return parent ? parent : lookAt.get();
}

void VirtualCamera::onEnable() {
    // Enabling again gives a new, larger number, so this camera then wins ties against those
    // enabled earlier.
    enableOrder_ = engine().get<VirtualCameraRegistry>().add(*this);
}

void VirtualCamera::onDisable() {
    engine().get<VirtualCameraRegistry>().remove(*this);
}

void VirtualCamera::registerType(TypeRegistry& registry) {
    registry.add<VirtualCamera>("VirtualCamera")
        .field("priority", &VirtualCamera::priority)
        .field("follow", &VirtualCamera::follow)
        .field("lookAt", &VirtualCamera::lookAt)
        .field("offset", &VirtualCamera::offset)
        .field("followHeading", &VirtualCamera::followHeading)
        .field("fieldOfView", &VirtualCamera::fieldOfView)
        .field("cutIn", &VirtualCamera::cutIn);
}

} // namespace engine
