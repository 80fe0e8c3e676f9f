/*
 * Fires rays and sphere casts into small scenes and checks what they hit, how far away and under
 * which filters. Most scenes place colliders on one axis, so the expected distance is the
 * collider's centre minus half its thickness minus the origin. Moved or newly added colliders are
 * given a step before they are queried. Layer masks, the trigger argument of the query and the
 * project setting together decide which colliders count.
 */
#include "PhysicsFixture.h"

#include "engine/physics/MeshCollider.h"
#include "engine/scene3d/MeshRenderer.h"

#include <vector>

using namespace engine;

namespace {

struct QueryTest : PhysicsFixture {
    // Along +x from the origin: a trigger at 3, a wall on "Ignore Raycast" at 5, a wall at 8.
    void scene() {
        auto* volume = object("Volume", {3, 0, 0});
        box(volume, {1, 4, 4}, true);
        auto* ignored = object("Ignored", {5, 0, 0});
        box(ignored, {1, 4, 4});
        ignored->setLayer(PhysicsSettings::IgnoreRaycastLayer);
        auto* wall = object("Wall", {8, 0, 0});
        box(wall, {1, 4, 4});
        wall->setLayer(9);
        // Lets the physics world take up the new colliders and layers before the first query.
        steps(1);
    }
    // Packs the result into one string so that a table row can compare object and distance at
    // once. The distance is in tenths, cut off rather than rounded: the wall at 8 with half
    // thickness 0.5 is hit at 7.5 and gives "Wall@75". A miss gives "none" and leaves hit unread.
    // A radius above 0 selects the sphere cast.
    std::string firstHit(Vec3 origin, int32_t mask, QueryTriggerInteraction q, float radius = 0) {
        RaycastHit hit;
        bool found = radius > 0 ? physics.sphereCast(origin, radius, {1, 0, 0}, hit, 100, mask, q)
                                : physics.raycast(origin, {1, 0, 0}, hit, 100, mask, q);
        return found ? hit.collider->gameObject().name() + "@" +
                           std::to_string(static_cast<int>(hit.distance * 10))
                     : "none";
    }
};

// The trigger, the ignored wall and the plain wall stand in this order along the ray, so the name
// returned tells which filters let the ray through.
TEST_F(QueryTest, MasksTriggersAndTheIgnoreRaycastLayer) {
    scene();
    struct Case {
        const char* name;
        bool settingHitsTriggers;
        int32_t mask;
        QueryTriggerInteraction q;
        float radius;
        std::string expected;
    };
    const int32_t all = PhysicsSettings::AllLayers, defaults = PhysicsSettings::DefaultRaycastLayers;
    // A sphere cast reports how far the centre travels: with radius 0.5 it stops at 7.5 - 0.5 = 7
    // before the wall and at 2.5 - 0.5 = 2 before the trigger. Taking layer 9 out of the default
    // mask leaves nothing to hit, as the setting skips the trigger and the default mask skips the
    // ignored wall.
    const std::vector<Case> cases = {
        {"project setting on: the trigger is hit", true, defaults, QueryTriggerInteraction::UseGlobal, 0,
         "Volume@25"},
        {"project setting off: through the trigger, past Ignore Raycast", false, defaults,
         QueryTriggerInteraction::UseGlobal, 0, "Wall@75"},
        {"asked to ignore triggers", true, defaults, QueryTriggerInteraction::Ignore, 0, "Wall@75"},
        {"asked to collide with triggers", false, defaults, QueryTriggerInteraction::Collide, 0, "Volume@25"},
        {"every layer includes Ignore Raycast", false, all, QueryTriggerInteraction::UseGlobal, 0,
         "Ignored@45"},
        {"mask without the wall's layer", false, defaults & ~(1 << 9), QueryTriggerInteraction::UseGlobal, 0,
         "none"},
        {"sphere cast stops a radius early", false, defaults, QueryTriggerInteraction::UseGlobal, 0.5f,
         "Wall@70"},
        {"sphere cast with triggers", true, defaults, QueryTriggerInteraction::UseGlobal, 0.5f, "Volume@20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are changed on a copy and handed back whole, so the other values stay as
        // they were. Each row sets the flag again because all rows share one physics world.
        PhysicsSettings s = physics.settings();
        s.queriesHitTriggers = c.settingHitsTriggers;
        physics.setSettings(s);
        EXPECT_EQ(firstHit({0, 0, 0}, c.mask, c.q, c.radius), c.expected);
    }
}

// Starting at x = 5, the ray leaves Ignored and meets the face of Wall at 7.5, a distance of 2.5.
TEST_F(QueryTest, RayStartingInsideAColliderDoesNotHitIt) {
    scene();
    // From inside the Ignored wall (on every layer) the ray meets the next wall.
    EXPECT_EQ(firstHit({5, 0, 0}, PhysicsSettings::AllLayers, QueryTriggerInteraction::Ignore), "Wall@25");
    // The same for a character's own capsule-like body: a sphere on a dynamic body.
    auto* me = object("Me", {10, 0, 0});
    // Without gravity the sphere stays at y = 0 during the step, in line with the ray.
    body(me)->useGravity = false;
    sphere(me, 1);
    auto* ahead = object("Ahead", {14, 0, 0});
    box(ahead);
    steps(1);
    EXPECT_EQ(firstHit({10, 0, 0}, PhysicsSettings::AllLayers, QueryTriggerInteraction::Ignore), "Ahead@35");
    // From just outside, the sphere is hit.
    EXPECT_EQ(firstHit({8.5f, 0, 0}, PhysicsSettings::AllLayers, QueryTriggerInteraction::Ignore), "Me@5");
}

// A cube of side 2 centred at z = 5 shows its near face at z = 4, with the normal pointing back
// towards the ray's origin.
TEST_F(QueryTest, HitReportsPointNormalAndBody) {
    auto* o = object("Crate", {0, 0, 5});
    Rigidbody* b = body(o, true);
    box(o, {2, 2, 2});
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.point.z, 4, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    EXPECT_EQ(hit.rigidbody, b);
    // A range of 3.9 ends just short of the face at 4. A direction of zero length is a plain miss
    // as well, not an error.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 3.9f));
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}, hit));
}

TEST_F(QueryTest, StaticColliderMovedByHandFollows) {
    auto* wall = object("Wall", {0, 0, 5});
    box(wall);
    steps(1);
    RaycastHit hit;
    EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
    wall->transform().setPosition({3, 0, 5});
    // The new transform of a collider without a body reaches the queries with this step.
    steps(1);
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_TRUE(physics.raycast({3, 0, 0}, {0, 0, 1}, hit));
    // Disabled, it is gone.
    wall->getComponent<BoxCollider>()->setEnabled(false);
    // Unlike the move above, disabling needs no step: this query already misses.
    EXPECT_FALSE(physics.raycast({3, 0, 0}, {0, 0, 1}, hit));
}

// The collider gets its shape from the MeshRenderer on the same object, so the ground needs both
// components. The crate checks that a dynamic box also rests on such a mesh, at half its height.
TEST_F(QueryTest, MeshColliderTakesTheRenderersMeshAndIsOneSided) {
    auto* ground = object("Ground", {0, 0, 0});
    ground->transform().setLocalScale({2, 1, 2});
    ground->addComponent<MeshRenderer>()->shape = MeshShape::Plane;
    ground->addComponent<MeshCollider>();
    auto* crate = object("Crate", {8, 3, 8}); // over the scaled plane's corner area
    body(crate);
    box(crate);
    steps(100);
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({1, 5, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
    EXPECT_FALSE(physics.raycast({1, -5, 1}, {0, 1, 0}, hit)) << "a plane is hit from its front only";
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    // The debug view outlines both shapes.
    std::vector<DebugLine> lines;
    physics.debugLines(lines);
    // A box has 12 edges and a triangle 3, so this lower bound holds however finely the mesh is
    // divided.
    EXPECT_GE(lines.size(), 12u + 3u);
}

} // namespace
