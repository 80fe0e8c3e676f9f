#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <vector>

namespace engine {

class Transform;
class TypeRegistry;
class World;

// A view of the world from its object's position and rotation (looking along +z).
// Among the enabled cameras the one with the highest depth draws.
class Camera : public Component {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 500;
    Color clearColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;
    // Per layer (indexed by layer number): objects on that layer farther than this
    // are not drawn. 0 (or a missing entry) means farClip.
    std::vector<float> layerCullDistances;
    // An object the camera stands too close to (inside a character's head): its
    // meshes and those of its children are not drawn. Set each frame by code.
    Ref<Transform> hidden;

    // The distance beyond which objects on `layer` are not drawn (never beyond farClip).
    float cullDistance(int layer) const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    // The world-space direction (unit length) from the camera through the pixel
    // `position` (top-left origin) of a screen `screen` pixels large; the ray
    // starts at the camera's position.
    Vec3 screenPointToDirection(Vec2 position, Vec2 screen) const;
    // Where the world point `point` shows on such a screen, in pixels; false
    // when it is not in front of the camera.
    bool worldToScreenPoint(Vec3 point, Vec2 screen, Vec2& out) const;

    // View matrix for an eye looking along its rotation's forward (+z), with +x on the
    // right of the screen and +y up (Mat4::view).
    static Mat4 viewMatrix(Vec3 eye, Quat rotation);

    // The enabled camera on an active object with the highest depth (the first in
    // hierarchy order on a tie), or null.
    static Camera* drawing(const World& world);

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
