/*
 * Plays the shipped gameplay scene headless and measures where its bodies come to rest and what
 * stops them. The first test lets the scene settle, then reads positions, casts rays and looks up
 * the vehicles' wheel references. The second loads the scene afresh for each case, places the
 * player and drives her body's velocity step by step toward a flower bed. In both, the scene has
 * to load before any object can be found by its path.
 */
#include "engine/EngineTypes.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/content/BuildList.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/MotorbikeController.h"
#include "tests/support/ShippedGame.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// The gameplay scene as shipped, played headless for a few seconds: the player
// stands on the ground, walls stop a ray, the car and the motorbike stand
// parked on their wheels with their models' wheels turning under them.
TEST(ShippedPhysicsTest, GameplaySceneStandsOnItsGround) {
    test_support::ShippedGame game;
    ASSERT_TRUE(game.load("GamePlay"));
    Engine& engine = game.engine;
    // Three seconds for the bodies to settle; the checks below are of a scene at rest.
    game.run(3);

    GameObject* player = engine.world().find("/Player");
    ASSERT_NE(player, nullptr);
    auto* body = player->getComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isKinematic) << "the player is on foot";
    EXPECT_NEAR(player->transform().position().y, 0, 0.05f) << "on the garden lawn";
    EXPECT_LT(body->velocity.length(), 0.05f);

    auto& physics = engine.get<PhysicsWorld>();
    RaycastHit hit;
    // From z = 9 toward negative z, a hit at 3.9 puts the wall's face at z = 5.1.
    ASSERT_TRUE(physics.raycast({-3, 1, 9}, {0, 0, -1}, hit, 20)) << "the house stands in the way";
    EXPECT_EQ(hit.collider->gameObject().name(), "COL_Box_WallFrontGround03");
    EXPECT_NEAR(hit.distance, 3.9f, 0.01f);
    const Vec3 feet = player->transform().position();
    // Cast down from 5 above her feet, the ray meets the player before the ground, which shows
    // that her collider is where her transform is.
    ASSERT_TRUE(physics.raycast(feet + Vec3{0, 5, 0}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject().name(), "Player") << "the player stands under the ray";
    GameObject* car = engine.world().find("/Car");
    ASSERT_NE(car, nullptr);
    auto* carBody = car->getComponent<Rigidbody>();
    EXPECT_FALSE(carBody->isKinematic) << "the car is a vehicle on its wheels";
    EXPECT_NEAR(car->transform().position().y, 0, 0.3f) << "held up by its wheels, parked";
    const Vec3 parked = car->transform().position();
    // 120 steps of 1/60 s are two more seconds, enough for a slow creep to show against the
    // position noted above.
    for (int i = 0; i < 120; ++i)
        engine.world().step(1.0f / 60);
    EXPECT_LT(Vec3::distance(parked, car->transform().position()), 0.01f) << "it stays parked";
    auto* carController = car->getComponent<CarController>();
    ASSERT_NE(carController, nullptr);
    EXPECT_TRUE(carController->hasVehicle());
    // These references have to point at nodes of the car's model; one left null would have no node
    // to turn.
    for (const Ref<GameObject>* wheel :
         {&carController->frontLeftWheel, &carController->rearRightWheel, &carController->steeringWheel})
        EXPECT_NE(wheel->get(), nullptr) << "found among the car model's nodes";

    GameObject* bike = engine.world().find("/Bike");
    ASSERT_NE(bike, nullptr);
    EXPECT_FALSE(bike->getComponent<Rigidbody>()->isKinematic);
    EXPECT_NEAR(bike->transform().position().y, 0, 0.1f) << "parked beside the car, held up by its wheels";
    // The y of the up vector is the cosine of the lean, so 0.99 allows about 8 degrees.
    EXPECT_GT(bike->transform().up().y, 0.99f) << "standing upright";
    auto* bikeController = bike->getComponent<MotorbikeController>();
    EXPECT_NE(bikeController->frontWheel.get(), nullptr);
    EXPECT_NE(bikeController->handlebar.get(), nullptr);
}

} // namespace

namespace {

// Run straight at a flower bed from the garden path, she stops at its edge
// instead of stepping up onto the flowers.
TEST(ShippedPhysicsTest, AFlowerBedStopsHerAtItsEdge) {
    struct Case {
        const char* bed;
        Vec3 from, toward;
        float edge; // the bed's near side along the walk
    };
    // The edges are world coordinates on the axis walked: x = 1.4 for the first bed, z = 6.3 for
    // the second, which is approached from the larger z.
    const Case cases[] = {
        {"beside the garden path", {0, 0, 10.5f}, {1, 0, 0}, 2.2f - 0.8f},
        {"in front of the house", {4.5f, 0, 7.6f}, {0, 0, -1}, 5.9f + 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bed);
        // A fresh game for each case, so the second walk does not start from what the first left
        // behind.
        test_support::ShippedGame game;
        ASSERT_TRUE(game.load("GamePlay"));
        game.run(0.5f);
        GameObject* player = game.world().find("/Player");
        ASSERT_NE(player, nullptr);
        auto* body = player->getComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        player->transform().setPosition(c.from);
        // 180 steps of 1/60 s at speed 3 would carry her 9 units if nothing stood in the way: from
        // x = 0 to 9, or from z = 7.6 to -1.4, well past either edge.
        for (int i = 0; i < 180; ++i) {
            Vec3 v = c.toward * 3.0f; // running
            // The vertical speed is kept so that gravity and the ground go on acting on her; only
            // the horizontal part is forced, and again on each step, since contact with the bed
            // would slow it.
            v.y = body->velocity.y;
            body->velocity = v;
            game.world().step(1.0f / 60);
        }
        Vec3 at = player->transform().position();
        float along = Vec3::dot(at, c.toward);
        // Puts the edge on the same signed scale as the distance along the walk. For the second
        // case the factor is -1: she starts at -7.6 and must stay below -6.3, which means z above
        // 6.3. This holds only for walks along the x or z axis.
        float edge = c.edge * (c.toward.x + c.toward.z);
        EXPECT_LT(along, edge) << "she stands at (" << at.x << ", " << at.y << ", " << at.z << ")";
        // Checked apart from the edge, because being lifted onto the bed would show in her height.
        EXPECT_LT(at.y, 0.1f) << "on the lawn, not on the flowers";
    }
}

} // namespace
