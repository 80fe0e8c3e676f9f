#include "engine/physics/BoxCollider.h"

#include "engine/physics/ShapeBuild.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

void BoxCollider::registerType(TypeRegistry& registry) {
    registry.add<BoxCollider, Collider>("BoxCollider")
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
}

bool BoxCollider::buildShape(Vec3 scale, ShapeBuild& out) const {
    // Bullet cannot work with flat or inside-out boxes; keep a sliver.
    auto half = [](float v) { return std::max(std::fabs(v) * 0.5f, 0.001f); };
    Vec3 s = Vec3::scale(size, scale);
    Vec3 h{half(s.x), half(s.y), half(s.z)};
    auto box = std::make_unique<btBoxShape>(toBt(h));
    // The margin lies inside the box; thin boxes need a thinner one.
    box->setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
    out.shape = std::move(box);
    out.offset = Vec3::scale(center, scale);
    return true;
}

Collider::ShapeKey BoxCollider::shapeKey() const {
    return {{center.x, center.y, center.z, size.x, size.y, size.z}, nullptr};
}

} // namespace engine
