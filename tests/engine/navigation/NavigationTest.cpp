#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct NavigationTest : ::testing::Test {
    Engine engine;
    World& world = engine.world();
    NavigationWorld& nav = engine.get<NavigationWorld>();

    NavigationTest() { engine.log().setEcho(false); }

    // A static box whose top face is at `top`, spanning x0..x1 and z0..z1.
    GameObject* slab(float x0, float x1, float z0, float z1, float top = 0, float thickness = 1) {
        auto* o = world.createObject("Slab");
        o->transform().setPosition({(x0 + x1) / 2, top - thickness / 2, (z0 + z1) / 2});
        o->addComponent<BoxCollider>()->size = {x1 - x0, thickness, z1 - z0};
        return o;
    }
    NavMeshAgent* agent(Vec3 at, float speed = 3.5f) {
        auto* o = world.createObject("Agent");
        o->transform().setPosition(at);
        auto* a = o->addComponent<NavMeshAgent>();
        a->speed = speed;
        return a;
    }
    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i)
            world.step(dt);
    }
    static float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(NavigationTest, AgentWalksAroundAWallToItsDestination) {
    slab(-10, 10, -10, 10);
    slab(-0.5f, 0.5f, -6, 6, 2, 2); // a wall two units high across the straight line
    ASSERT_TRUE(nav.rebuild()) << nav.lastError();
    EXPECT_GT(nav.mesh().polygonCount(), 1);

    NavMeshAgent* a = agent({-5, 0, 0});
    frames(1);
    ASSERT_TRUE(a->onMesh());
    ASSERT_TRUE(a->setDestination({5, 0, 0}));
    frames(1);
    // The path bends around the end of the wall, well over the straight ten units.
    EXPECT_GT(a->remainingDistance(), 12.0f);
    bool crossedWall = false;
    for (int i = 0; i < 400 && !a->arrived(); ++i) {
        frames(1);
        Vec3 p = a->transform().position();
        if (std::fabs(p.x) < 0.5f && std::fabs(p.z) < 6) crossedWall = true;
    }
    EXPECT_FALSE(crossedWall);
    ASSERT_TRUE(a->arrived());
    EXPECT_LT(flatDistance(a->transform().position(), {5, 0, 0}), 0.2f);
    EXPECT_FALSE(a->hasPath());
    EXPECT_FLOAT_EQ(a->remainingDistance(), 0);
    // Facing the way it last walked: towards +x, coming back from around the wall.
    EXPECT_GT(a->transform().forward().x, 0.0f);
}

TEST_F(NavigationTest, DestinationsOffTheMeshOrOutOfReachSnap) {
    slab(-10, 0, -3, 3); // where the agent stands
    slab(5, 10, -3, 3);  // an island with a gap in between
    ASSERT_TRUE(nav.rebuild()) << nav.lastError();
    struct Case {
        const char* what;
        Vec3 asked;
        float wantX, wantZ; // where the agent ends up (the ground's edge less its radius)
    } cases[] = {
        {"beyond the far end, off any mesh", {-30, 0, 0}, -9.6f, 0},
        {"on the island it cannot walk to", {7, 0, 0}, -0.4f, 0},
        {"high above its own ground", {-5, 20, 2}, -5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshAgent* a = agent({-5, 0, 0});
        frames(1);
        ASSERT_TRUE(a->setDestination(c.asked));
        EXPECT_NEAR(a->destination().x, c.wantX, 0.25f);
        EXPECT_NEAR(a->destination().z, c.wantZ, 0.25f);
        EXPECT_NEAR(a->destination().y, 0, 0.2f);
        for (int i = 0; i < 300 && !a->arrived(); ++i)
            frames(1);
        EXPECT_TRUE(a->arrived());
        EXPECT_LT(flatDistance(a->transform().position(), a->destination()), 0.2f);
        world.destroy(&a->gameObject());
        frames(1);
    }
    // Nowhere near any mesh at all: refused, and the agent keeps still.
    NavMeshAgent* a = agent({-5, 0, 0});
    frames(1);
    EXPECT_FALSE(a->setDestination({500, 0, 0}));
    EXPECT_FALSE(a->hasPath());
}

TEST_F(NavigationTest, FiftyAgentsCrossACorridorWithoutOverlapping) {
    slab(-24, 24, -3, 3);
    slab(-24, 24, -4, -3, 2, 2);
    slab(-24, 24, 3, 4, 2, 2);
    ASSERT_TRUE(nav.rebuild()) << nav.lastError();
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> goals;
    // Ten rows of five at the west end, each heading for its own place in the same
    // formation at the east end.
    for (int row = 0; row < 10; ++row)
        for (int lane = 0; lane < 5; ++lane) {
            float z = -2.0f + 1.0f * lane;
            agents.push_back(agent({-21.0f + 1.5f * row, 0, z}, 3.0f));
            goals.push_back({6.0f + 1.5f * row, 0, z});
        }
    frames(1);
    for (size_t i = 0; i < agents.size(); ++i)
        ASSERT_TRUE(agents[i]->setDestination(goals[i]));
    float closest = 1e9f;
    bool allArrived = false;
    for (int f = 0; f < 1200 && !allArrived; ++f) {
        frames(1);
        allArrived = true;
        for (size_t i = 0; i < agents.size(); ++i) {
            allArrived = allArrived && agents[i]->arrived();
            for (size_t j = i + 1; j < agents.size(); ++j)
                closest = std::min(closest, flatDistance(agents[i]->transform().position(),
                                                         agents[j]->transform().position()));
        }
    }
    EXPECT_TRUE(allArrived);
    // Two radii of 0.4 touch at 0.8; the crowd's separation keeps them apart
    // within a small tolerance while they squeeze past each other.
    EXPECT_GT(closest, 0.6f);
    for (size_t i = 0; i < agents.size(); ++i)
        EXPECT_LT(flatDistance(agents[i]->transform().position(), goals[i]), 0.5f) << "agent " << i;
}

TEST_F(NavigationTest, TheMeshChangesOnlyWhenRebuilt) {
    slab(-10, 10, -10, 10);
    GameObject* block = slab(-1, 1, -1, 1, 2, 2);
    ASSERT_TRUE(nav.rebuild());
    Vec3 p;
    ASSERT_TRUE(nav.mesh().nearestPoint({5, 0, 5}, p, 0.5f));
    EXPECT_FALSE(nav.mesh().nearestPoint({0, 0, 0}, p, 0.3f)) << "the block's footprint is not walkable";
    NavMeshAgent* a = agent({5, 0, 5});
    frames(1);
    ASSERT_TRUE(a->onMesh());

    block->transform().setPosition({5, 1, 5});
    frames(1);
    EXPECT_FALSE(nav.mesh().nearestPoint({0, 0, 0}, p, 0.3f));
    ASSERT_TRUE(nav.rebuild());
    EXPECT_TRUE(nav.mesh().nearestPoint({0, 0, 0}, p, 0.3f));
    // Agents join the new mesh by themselves.
    frames(1);
    EXPECT_TRUE(a->onMesh());
    EXPECT_TRUE(a->setDestination({-5, 0, -5}));

    // Nothing walkable: the build fails with a reason and agents leave the crowd.
    world.destroy(block);
    for (auto* root : std::vector<GameObject*>(world.roots()))
        if (root->name() == "Slab") world.destroy(root);
    frames(1);
    EXPECT_FALSE(nav.rebuild());
    EXPECT_EQ(nav.lastError(), "no walkable geometry");
    frames(1);
    EXPECT_FALSE(a->onMesh());
}

TEST_F(NavigationTest, ASurfaceWithASizeWalksOnlyInsideItsBox) {
    // A wide lawn, and a box on it round a patch near one corner.
    slab(-60, 60, -60, 60);
    auto* o = world.createObject("Surface");
    o->transform().setPosition({40, 1, 40});
    auto* surface = o->addComponent<NavMeshSurface>();
    surface->center = {2, 0, 0};
    surface->size = {10, 4, 6};
    surface->rebuild();
    ASSERT_TRUE(nav.mesh().built()) << nav.lastError();
    std::vector<Vec3> triangles;
    nav.mesh().collectTriangles(triangles);
    ASSERT_FALSE(triangles.empty());
    for (Vec3 v : triangles) {
        EXPECT_GE(v.x, 37 - 0.01f);
        EXPECT_LE(v.x, 47 + 0.01f);
        EXPECT_GE(v.z, 37 - 0.01f);
        EXPECT_LE(v.z, 43 + 0.01f);
    }
    Vec3 snapped;
    EXPECT_TRUE(nav.mesh().nearestPoint({42, 0, 40}, snapped, 1));
    EXPECT_FALSE(nav.mesh().nearestPoint({0, 0, 0}, snapped, 5));

    // A box beside all the geometry builds nothing, and says why.
    o->transform().setPosition({200, 1, 200});
    surface->rebuild();
    EXPECT_FALSE(nav.mesh().built());
    EXPECT_EQ(nav.lastError(), "no walkable geometry inside the bounds");

    // Without a size the whole lawn is walked on again.
    surface->size = {};
    surface->rebuild();
    ASSERT_TRUE(nav.mesh().built()) << nav.lastError();
    EXPECT_TRUE(nav.mesh().nearestPoint({0, 0, 0}, snapped, 1));
}

} // namespace
