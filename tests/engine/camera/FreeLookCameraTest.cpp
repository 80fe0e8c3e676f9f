/*
 * Drives a free-look orbit camera through the physics fixture's world: a test sets axis values,
 * rig settings or the player's transform, steps the world, and reads the result from the output
 * camera, which the brain places on the shot. The axis arithmetic is also tested alone, by calling
 * step on OrbitAxis values. Settings stay on the camera for the whole of a test, so later parts
 * start from the heading and position that earlier parts left.
 */
#include "engine/camera/FreeLookCamera.h"

#include "engine/input/Input.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/CameraBrain.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <cmath>

using namespace engine;

namespace {

// A player standing at the origin, a free-look camera following her and the
// output camera whose brain places itself on it.
struct FreeLookCameraTest : PhysicsFixture {
    GameObject* player = object("Player", {0, 0, 0});
    GameObject* output = object("Main Camera", {0, 0, 0});
    CameraBrain* brain = nullptr;
    FreeLookCamera* freeLook = nullptr;

    FreeLookCameraTest() {
        output->addComponent<Camera>();
        brain = output->addComponent<CameraBrain>();
        // With a cut the output camera is on the shot after a single step; a blend would leave it
        // part of the way there when the tests compare positions.
        brain->blendStyle = CameraBlendStyle::Cut;
        freeLook = object("Player Camera", {0, 0, 0})->addComponent<FreeLookCamera>();
        freeLook->follow = &player->transform();
        freeLook->lookAt = &player->transform();
        freeLook->lookAtOffset = {0, 1.5f, 0};
        // An axis without a name uses its inputValue as written, so the tests alone decide how the
        // orbit turns.
        freeLook->horizontal.inputAxisName.clear();
        freeLook->vertical.inputAxisName.clear();
        // Each rig is a height, then a radius. Vertical value 1 selects the top rig, 0.5 the
        // middle and 0 the bottom.
        freeLook->topRig = {4, 2};
        freeLook->middleRig = {2, 4};
        freeLook->bottomRig = {0.5f, 3};
    }
    Vec3 cameraPosition() const { return output->transform().position(); }
    // A wall across the line behind the player, thick in z, on `layer`.
    GameObject* wall(float z, int layer) {
        GameObject* w = object("Wall", {0, 1, z});
        // The 0.4 depth is centred on z, so a wall at z = -2 has its near face at -2 + 0.2 = -1.8.
        box(w, {10, 6, 0.4f});
        w->setLayer(layer);
        return w;
    }
};

// Compares each component on its own, so the total distance may slightly exceed the tolerance.
// Failures are reported at these lines, not at the caller's, which is why the text in `what` and
// the callers' traces matter.
void expectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(FreeLookCameraTest, VerticalValueBlendsTheThreeRigs) {
    struct Case {
        float vertical;
        float height, radius;
    };
    // The values between rigs are halfway blends: 0.25 lies midway between bottom (0.5, 3) and
    // middle (2, 4), giving height 1.25 and radius 3.5; 0.75 lies midway between middle and top
    // (4, 2), giving 3 and 3.
    const Case cases[] = {
        {0, 0.5f, 3}, {0.25f, 1.25f, 3.5f}, {0.5f, 2, 4}, {0.75f, 3, 3}, {1, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertical);
        freeLook->vertical.value = c.vertical;
        steps(1);
        // Heading 0: behind the player on -z, looking at her head.
        expectNear(cameraPosition(), {0, c.height, -c.radius}, 1e-4f, "on the rig");
        Vec3 toHead = (Vec3{0, 1.5f, 0} - cameraPosition()).normalized();
        expectNear(output->transform().forward(), toHead, 1e-4f, "looking at the head");
        EXPECT_FALSE(freeLook->pulledIn());
    }
    // Values beyond the ends hold the end rigs.
    EXPECT_NEAR(freeLook->rigAt(-1).height, 0.5f, 1e-6f);
    EXPECT_NEAR(freeLook->rigAt(2).radius, 2, 1e-6f);
}

TEST_F(FreeLookCameraTest, TheOrbitFollowsTheTargetAndTurnsByItsInput) {
    steps(1);
    // Taken before the turn, because it is the direction the camera should face afterwards.
    Vec3 right = output->transform().right();
    // A quarter turn at 90 degrees a second: the camera now looks where its right was.
    freeLook->horizontal.speed = 90;
    freeLook->horizontal.inputValue = 1;
    float dt = world.time().fixedDeltaTime;
    // Rounded to whole steps, so the turn may not last exactly one second; the expected heading
    // therefore uses n * dt instead of a fixed 90.
    int n = static_cast<int>(std::lround(1.0f / dt));
    steps(n);
    EXPECT_NEAR(freeLook->horizontal.value, 90 * n * dt, 1e-3f);
    Vec3 flat = output->transform().forward();
    // The camera at height 2 looks down at a head at 1.5, so its forward is tilted, while the
    // saved right vector is level.
    flat.y = 0;
    expectNear(flat.normalized(), right, 1e-3f, "turned to the right");

    // Left at 1, the input would turn the orbit further during the next step.
    freeLook->horizontal.inputValue = 0;
    player->transform().setPosition({5, 0, 7});
    steps(1);
    Vec3 offset = cameraPosition() - Vec3{5, 0, 7};
    EXPECT_NEAR(offset.y, 2, 1e-4f);
    EXPECT_NEAR(std::hypot(offset.x, offset.z), 4, 1e-3f) << "the middle rig's radius around the new place";

    // Counted from the target's heading, heading 0 stays behind it as it turns.
    freeLook->horizontal.value = 0;
    freeLook->followHeading = true;
    player->transform().setRotation(Quat::euler(0, 90, 0));
    steps(1);
    // Built from the player's own forward vector: 4 back and 2 up, as the middle rig demands with
    // heading 0.
    Vec3 behind = Vec3{5, 0, 7} - player->transform().forward() * 4 + Vec3{0, 2, 0};
    expectNear(cameraPosition(), behind, 1e-3f, "behind the turned target");
}

TEST_F(FreeLookCameraTest, RecentresBehindTheTargetWhenItJumpsOrTheCameraIsEnabled) {
    freeLook->recentreDistance = 2;
    player->transform().setRotation(Quat::euler(0, 90, 0));
    steps(1);
    EXPECT_NEAR(freeLook->horizontal.value, 90, 1e-3f) << "behind her from the first frame";
    expectNear(output->transform().position(), Vec3{0, 2, 0} - player->transform().forward() * 4, 1e-3f,
               "behind her");

    struct Step {
        const char* name;
        Vec3 to;
        float yaw;
        bool reenable;
        // A yaw of 180 is expected as -180, the same direction at the other end of the range. The
        // check compares plain numbers, so +180 would fail.
        float heading; // after the step, from an orbit left at 30
    };
    // With a recentre distance of 2, the first move covers 0.5 and keeps 30 although the player
    // turns. The second covers 7.5 and recentres. The third covers only 0.5, so just the enabling
    // can explain its new heading.
    const Step moves[] = {
        {"walking keeps the player's orbit", {0.5f, 0, 0}, 180, false, 30},
        {"a jump turns it behind her", {8, 0, 0}, 180, false, -180},
        {"enabling it again turns it behind her", {8, 0, 0.5f}, -90, true, -90},
    };
    for (const Step& st : moves) {
        SCOPED_TRACE(st.name);
        freeLook->horizontal.value = 30;
        player->transform().setPositionAndRotation(st.to, Quat::euler(0, st.yaw, 0));
        if (st.reenable) {
            freeLook->setEnabled(false);
            freeLook->setEnabled(true);
        }
        steps(1);
        EXPECT_NEAR(freeLook->horizontal.value, st.heading, 1e-2f);
    }

    freeLook->recentreDistance = 0;
    freeLook->horizontal.value = 30;
    // A move of about 28 units, far beyond the earlier limit of 2, shows that a distance of 0
    // switches the jump check off.
    player->transform().setPosition({-20, 0, 0});
    steps(1);
    EXPECT_NEAR(freeLook->horizontal.value, 30, 1e-3f) << "0 never recentres";
}

TEST_F(FreeLookCameraTest, AxesWrapOrClampAndReadTheirNamedInput) {
    struct Case {
        const char* name;
        OrbitAxis axis;
        float input;
        float expected;
    };
    // Each case steps one second at the given speed: 170 + 20 = 190 wraps to -170, -175 - 20 =
    // -195 wraps to 165, and 0.9 + 0.5 = 1.4 clamps to 1. The NAN case must leave 30 untouched,
    // since a NAN value would fail the comparison too.
    const Case cases[] = {
        {"heading wraps past +180", {170, 0, "", 20, -180, 180, true, false}, 1, -170},
        {"heading wraps past -180", {-175, 0, "", 20, -180, 180, true, false}, -1, 165},
        {"vertical stops at the top", {0.9f, 0, "", 0.5f, 0, 1, false, false}, 1, 1},
        {"inverted input lowers it", {0.5f, 0, "", 0.25f, 0, 1, false, true}, 1, 0.25f},
        {"a broken input keeps the value", {30, 0, "", 10, -180, 180, true, false}, NAN, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrbitAxis axis = c.axis;
        axis.inputValue = c.input;
        axis.step(1, nullptr);
        EXPECT_NEAR(axis.value, c.expected, 1e-4f);
    }

    Input& input = engine.get<Input>();
    // The written 0.25 would give 2.5 and a sum of both inputs 7.5; only the named 0.5 times speed
    // 10 gives 5.
    OrbitAxis named{0, 0.25f, "Mouse X", 10, -180, 180, true, false};
    input.setAxis("Mouse X", 0.5f);
    named.step(1, &input);
    EXPECT_NEAR(named.value, 5, 1e-4f) << "the named axis replaces the written input";
    OrbitAxis unnamed{0, 0.25f, "", 10, -180, 180, true, false};
    unnamed.step(1, &input);
    EXPECT_NEAR(unnamed.value, 2.5f, 1e-4f) << "without a name only the written input counts";
}

TEST_F(FreeLookCameraTest, PullsInAtEnvironmentWallsOnly) {
    struct Case {
        const char* name;
        int layer;
        bool pulls;
    };
    const Case cases[] = {
        {"ground layer", 8, true}, {"props layer", 10, true}, {"character layer", 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wanted place is (0, 2, -4); the wall's near face is at z = -1.8.
        GameObject* w = wall(-2, c.layer);
        steps(1);
        EXPECT_EQ(c.pulls, freeLook->pulledIn());
        Vec3 p = cameraPosition();
        if (c.pulls) {
            EXPECT_GT(p.z, -1.8f) << "stays on the player's side of the wall";
            EXPECT_LT(p.z, -1.0f) << "as far back as the wall lets it";
            Vec3 toHead = (Vec3{0, 1.5f, 0} - p).normalized();
            expectNear(output->transform().forward(), toHead, 1e-4f, "still looking at her");
        } else {
            expectNear(p, {0, 2, -4}, 1e-4f, "passes through");
        }
        // The old wall has to go before the next case, or the character layer case would still be
        // pulled in by it.
        world.destroy(w);
        steps(2); // gone at the end of the first frame
        expectNear(cameraPosition(), {0, 2, -4}, 1e-4f, "back out once the wall is gone");
    }
}

} // namespace
