/*
 * Checks how a Camera turns its settings and pose into answers: how far a layer is drawn, which of
 * several cameras draws, where a point lands in clip space, and how screen pixels map to world
 * directions and back. The matrix test works on plain Mat4, Quat and Vec3 values and needs no
 * world; the others each build an Engine and add cameras to objects in its world. Expected places
 * are built from the camera's own rotated axes, so the checks hold for any pose.
 */
#include "engine/scene3d/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

TEST(CameraTest, CullDistancePerLayer) {
    struct Case {
        std::vector<float> table;
        int layer;
        float expected;
    };
    const Case cases[] = {
        {{}, 0, 500},         // no table: far clip
        {{0, 40, 0}, 1, 40},  // set for the layer
        {{0, 40, 0}, 0, 500}, // 0 means far clip
        {{0, 40, 0}, 2, 500}, //
        {{0, 40}, 5, 500},    // past the end of the table
        {{0, 40}, -1, 500},   // no such layer
        {{900}, 0, 500},      // never farther than the far clip
        {{-3}, 0, 500},       // a negative entry counts as unset
    };
    Engine engine;
    auto* camera = engine.world().createObject("Camera")->addComponent<Camera>();
    for (const Case& c : cases) {
        // One camera serves every row, so a new table has to count on the very next call. A result
        // kept from the row before would fail here: the first row expects 500, the second 40.
        camera->layerCullDistances = c.table;
        EXPECT_FLOAT_EQ(camera->cullDistance(c.layer), c.expected) << "layer " << c.layer;
    }
}

TEST(CameraTest, TheEnabledCameraWithTheHighestDepthDraws) {
    Engine engine;
    World& world = engine.world();
    // A world without cameras gives null, so a caller has to be ready for it.
    EXPECT_EQ(Camera::drawing(world), nullptr);
    auto* low = world.createObject("Low")->addComponent<Camera>();
    auto* high = world.createObject("High")->addComponent<Camera>();
    auto* tie = world.createObject("Tie")->addComponent<Camera>();
    low->depth = -1;
    high->depth = 2;
    tie->depth = -1;
    EXPECT_EQ(Camera::drawing(world), high);
    high->setEnabled(false);
    EXPECT_EQ(Camera::drawing(world), low) << "ties go to the first in hierarchy order";
    // Enabled again first, so that the inactive object alone is what takes this camera out of the
    // choice.
    high->setEnabled(true);
    high->gameObject().setActive(false);
    EXPECT_EQ(Camera::drawing(world), low);
}

// Clip-space position of a world point seen by a camera (before the divide).
struct Clip {
    float x, y, w;
};
// Multiplies rows 0, 1 and 3 by the column vector (p, 1); the fourth column is added unscaled
// because the point's w is 1. Row 2 holds depth, which the checks don't need. The result stays
// undivided because the sign of w tells front from behind.
Clip toClip(const Mat4& viewProjection, Vec3 p) {
    auto row = [&](int r) {
        return viewProjection.at(r, 0) * p.x + viewProjection.at(r, 1) * p.y + viewProjection.at(r, 2) * p.z +
               viewProjection.at(r, 3);
    };
    return {row(0), row(1), row(3)};
}

TEST(CameraTest, ViewPutsWhatIsAheadInTheMiddleWithTheCamerasRightOnTheRight) {
    const Quat poses[] = {Quat::identity(), Quat::euler(0, 90, 0), Quat::euler(-30, 200, 0),
                          Quat::euler(10, -45, 15)};
    const Vec3 eye{3, 1, -2};
    for (Quat rotation : poses) {
        Mat4 vp = Mat4::perspective(60, 16.0f / 9, 0.1f, 100) * Camera::viewMatrix(eye, rotation);
        Vec3 forward = rotation * Vec3::forward(), right = rotation * Vec3::right(),
             up = rotation * Vec3::up();
        SCOPED_TRACE(testing::Message()
                     << "euler " << rotation.eulerAngles().x << "," << rotation.eulerAngles().y);

        Clip ahead = toClip(vp, eye + forward * 5);
        EXPECT_GT(ahead.w, 0) << "in front of the camera";
        EXPECT_NEAR(ahead.x / ahead.w, 0, 1e-4f);
        EXPECT_NEAR(ahead.y / ahead.w, 0, 1e-4f);

        // With a vertical angle of 60 degrees, one unit to the right at depth 5 gives 1 / (5 * tan
        // 30 * 16/9), about 0.19, and one unit up gives about 0.35. Both clear the 0.1 limit,
        // while a mirrored axis would come out negative.
        Clip toRight = toClip(vp, eye + forward * 5 + right);
        EXPECT_GT(toRight.x / toRight.w, 0.1f);
        EXPECT_NEAR(toRight.y / toRight.w, 0, 1e-4f);

        Clip above = toClip(vp, eye + forward * 5 + up);
        EXPECT_GT(above.y / above.w, 0.1f);

        // After the divide this point would land in the middle too, so only the sign of w sets it
        // apart.
        EXPECT_LT(toClip(vp, eye - forward * 5).w, 0) << "behind the camera";
    }
}

} // namespace

namespace {

TEST(CameraTest, ScreenPointsAndWorldPointsMapBothWays) {
    Engine engine;
    engine.log().setEcho(false);
    auto* camera = engine.world().createObject("Camera")->addComponent<Camera>();
    camera->transform().setPosition({1, 2, -3});
    camera->transform().setEulerAngles({20, -35, 0});
    const Vec2 screen{1280, 720};

    // The centre of the screen looks straight ahead.
    Vec3 ahead = camera->screenPointToDirection({640, 360}, screen);
    EXPECT_NEAR(0, (ahead - camera->transform().forward()).length(), 1e-5);
    // The top edge is half the vertical field of view above it.
    Vec3 top = camera->screenPointToDirection({640, 0}, screen);
    EXPECT_NEAR(30, std::acos(Vec3::dot(top, ahead)) * mathf::Rad2Deg, 1e-3);
    // The angle above has no sign; this rules out a top edge that looks 30 degrees down instead of
    // up.
    EXPECT_GT(Vec3::dot(top, camera->transform().up()), 0);

    const Vec2 pixels[] = {{0, 0}, {1280, 720}, {100, 650}, {1000, 20}, {640, 360}};
    for (Vec2 p : pixels) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        // The distance along the ray is arbitrary: every point on it in front of the camera
        // belongs to the same pixel.
        Vec3 point = camera->transform().position() + camera->screenPointToDirection(p, screen) * 7.5f;
        Vec2 back;
        ASSERT_TRUE(camera->worldToScreenPoint(point, screen, back));
        EXPECT_NEAR(p.x, back.x, 1e-2);
        EXPECT_NEAR(p.y, back.y, 1e-2);
    }
    Vec2 unused;
    EXPECT_FALSE(camera->worldToScreenPoint(camera->transform().position() - ahead, screen, unused));
}

} // namespace
