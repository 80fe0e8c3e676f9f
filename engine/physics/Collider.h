#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace engine {

class TypeRegistry;
class Rigidbody;
struct ShapeBuild;
struct PhysicsRecord;

// The shape an object occupies for the physics step. A collider belongs to the
// nearest enabled Rigidbody on its object or up the hierarchy and moves with it;
// without one it is static and follows its transform when that is moved by hand.
// A disabled collider takes no part in contacts; a trigger reports overlaps to
// the components of both objects instead of blocking.
class Collider : public Component {
public:
    bool isTrigger = false;
    // Physics material. Bullet multiplies the values of the two colliders in contact.
    float friction = 0.6f;
    float bounciness = 0.0f;

    void onEnable() override;
    void onDisable() override;

    // The body this collider moves with, or null for a static collider. Known
    // from the first physics step after it was enabled.
    Rigidbody* attachedRigidbody() const;

    // Builds the collision shape for the object's world scale `scale`, in the
    // object's frame without its scale; `out.offset` is the shape's centre in that
    // frame. False when there is nothing to build (a mesh collider without a mesh).
    virtual bool buildShape(Vec3 scale, ShapeBuild& out) const = 0;
    // A few numbers that change whenever the shape must be built again.
    struct ShapeKey {
        float v[6]{};
        const void* source = nullptr;
        friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
    };
    virtual ShapeKey shapeKey() const = 0;

    static void registerType(TypeRegistry& registry);

private:
    friend class PhysicsWorld;
    friend class TriggerContacts;
    PhysicsRecord* record_ = nullptr;
};

} // namespace engine
