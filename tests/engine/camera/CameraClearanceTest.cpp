#include "engine/camera/CameraClearance.h"

#include "engine/physics/Collider.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/CameraBrain.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/scene3d/VirtualCamera.h"
#include "engine/scene3d/VirtualCameraRegistry.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <cmath>
#include <vector>

using namespace engine;

namespace {

// A character with a head point at 1.5 m, a level camera 4 m behind her that
// looks at it, and the output camera under the clearance guard.
struct CameraClearanceTest : PhysicsFixture {
    GameObject* character = object("Character", {0, 0, 0});
    GameObject* head = object("Look Point", {0, 1.5f, 0}, character);
    GameObject* output = object("Main Camera", {0, 0, 0});
    Camera* camera = nullptr;
    VirtualCamera* shot = nullptr;
    CameraClearance& clearance = engine.get<CameraClearance>();

    CameraClearanceTest() {
        camera = output->addComponent<Camera>();
        output->addComponent<CameraBrain>()->blendStyle = CameraBlendStyle::Cut;
        shot = object("Shot", {0, 2, -4})->addComponent<VirtualCamera>();
        shot->lookAt = &head->transform();
        engine.get<VirtualCameraRegistry>().setGuard(&clearance);
        object("Body", {0, 1, 0}, character)->addComponent<MeshRenderer>();
    }
    Vec3 eye() const { return output->transform().position(); }
    GameObject* wall(Vec3 at, Vec3 size) {
        GameObject* w = object("Wall", at);
        box(w, size);
        return w;
    }
    // Whether a ball holding the near plane at the camera touches anything.
    bool eyeTouches() {
        std::vector<Collider*> found;
        return physics.overlapSphere(eye(), CameraClearance::nearPlaneRadius(camera->nearClip, 60, 16.0f / 9),
                                     found, CameraClearance::DefaultMask, QueryTriggerInteraction::Ignore);
    }
};

TEST_F(CameraClearanceTest, AnOpenViewIsLeftAlone) {
    steps(1);
    EXPECT_FALSE(clearance.pulledIn());
    EXPECT_NEAR(Vec3::distance(eye(), {0, 2, -4}), 0, 1e-4f);
    EXPECT_FALSE(camera->hidden);
}

TEST_F(CameraClearanceTest, AWallBetweenPullsTheCameraInFrontOfItStillLookingAtTheSubject) {
    // Its near face at z = -1.9, a door's thickness; layers that stop the camera, and one that does not.
    struct Case {
        const char* name;
        int layer;
        bool stops;
    };
    for (const Case& c : {Case{"default (a door)", 0, true}, Case{"ground", 8, true}, Case{"props", 10, true},
                          Case{"a character", 9, false}}) {
        SCOPED_TRACE(c.name);
        GameObject* w = wall({0, 1.5f, -2}, {10, 5, 0.2f});
        w->setLayer(c.layer);
        steps(1);
        EXPECT_EQ(c.stops, clearance.pulledIn());
        if (c.stops) {
            EXPECT_GT(eye().z, -1.9f) << "on her side of the wall";
            EXPECT_FALSE(eyeTouches()) << "the near plane does not cut the wall";
            Vec3 toHead = (Vec3{0, 1.5f, 0} - eye()).normalized();
            EXPECT_NEAR(Vec3::dot(output->transform().forward(), toHead), 1, 1e-4f) << "and looks at her";
        }
        world.destroy(w);
        steps(2);
    }
}

TEST_F(CameraClearanceTest, InATightRoomItRisesAndLooksDownInsteadOfEnteringTheWall) {
    // A wall right behind her and a ceiling at 2.6 m: straight back leaves 0.3 m.
    wall({0, 1.5f, -0.7f}, {10, 5, 0.2f});
    wall({0, 2.8f, 0}, {10, 0.4f, 10});
    steps(1);
    EXPECT_TRUE(clearance.pulledIn());
    EXPECT_TRUE(clearance.rose());
    EXPECT_GT(eye().y, 1.8f) << "above her head";
    EXPECT_LT(output->transform().forward().y, -0.3f) << "looking down at her";
    EXPECT_FALSE(eyeTouches());
    EXPECT_GT(eye().z, -0.6f);
}

TEST_F(CameraClearanceTest, ACameraBoxedInAtHerHeadHidesHer) {
    // Walls on every side but the ceiling, which is low too: no line is long enough.
    for (Vec3 at : {Vec3{0, 1.5f, -0.55f}, Vec3{0, 1.5f, 0.55f}, Vec3{-0.55f, 1.5f, 0}, Vec3{0.55f, 1.5f, 0}})
        wall(at, {std::abs(at.x) > 0 ? 0.2f : 3.0f, 5, std::abs(at.z) > 0 ? 0.2f : 3.0f});
    wall({0, 2.1f, 0}, {3, 0.2f, 3});
    steps(1);
    EXPECT_TRUE(clearance.hidSubject());
    EXPECT_EQ(camera->hidden.get(), &character->transform()) << "the character the look point is on";
    EXPECT_FALSE(eyeTouches());
}

TEST_F(CameraClearanceTest, ACameraWithoutASubjectIsNotMoved) {
    shot->lookAt.reset();
    wall({0, 1.5f, -2}, {10, 5, 0.2f});
    steps(1);
    EXPECT_FALSE(clearance.pulledIn());
    EXPECT_NEAR(Vec3::distance(eye(), {0, 2, -4}), 0, 1e-4f);
}

} // namespace
