/*
 * Checks how a player is seated in a parked car, carried along by it and set down again at a free
 * exit, on top of the car, or not at all. The fixture builds the scene, then adds a floor, a box
 * collider for the car and a seat node two levels below it. Tests drive the seat directly and read
 * back the player's parent and position, the index of the exit taken and the log. Where the
 * driving mode matters too, `gm->Drive` follows each `GetIn` or `GetOut`.
 */
#include "tests/game/core/GameSceneFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/characters/VehicleSeat.h"

#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

// The gameplay scene's player and car on a floor whose top is at y = 0, the car
// with a seat on its left and the default exits: left, right, behind.
struct VehicleSeatTest : gametest::GameSceneFixture {
    VehicleSeat* seat = nullptr;
    GameObject* seatPoint = nullptr;

    void SetUp() override {
        build();
        GameObject* floor = world.createObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->size = {200, 1, 200};
        GameObject* carObject = &car->gameObject();
        carObject->transform().setPosition({10, 0, 0});
        carObject->addComponent<BoxCollider>()->size = {1.8f, 1.6f, 4};
        // The box spans y = 0.3 to 1.9 (1.1 plus or minus 0.8), which leaves a gap above the floor
        // and sets the roof height that the boxed-in test compares with.
        carObject->getComponent<BoxCollider>()->center = {0, 1.1f, 0};
        // The `Seat` field stays unset and the node sits below "Model", so the seat has to be
        // found by name deeper than the car's direct children.
        seatPoint = world.createObject("Seat_Driver", world.createObject("Model", carObject));
        seatPoint->transform().setLocalPosition({-0.38f, 0.4f, 0});
        seat = carObject->addComponent<VehicleSeat>();
        frames(1);
    }
    // A wall 1 m thick and 3 m tall standing at `at` (world).
    GameObject* wall(Vec3 at, Vec3 size = {1, 3, 1}) {
        GameObject* w = world.createObject("Wall");
        // A box is centred on its object, so raising it by half its height makes `at` the foot of
        // the wall.
        w->transform().setPosition(at + Vec3{0, size.y / 2, 0});
        w->addComponent<BoxCollider>()->size = size;
        return w;
    }
};

TEST_F(VehicleSeatTest, GettingInSeatsThePlayerWhoRidesAlongAndGettingOutRestoresThem) {
    seat->GetIn();
    gm->Drive(true);
    EXPECT_EQ(&seatPoint->transform(), player->transform().parent()) << "found by its node name";
    EXPECT_LT(Vec3::distance(seatPoint->transform().position(), player->transform().position()), 1e-4f);
    EXPECT_TRUE(seat->seated());
    // No frame runs between this move and the check, so the parent link alone has to carry the
    // player.
    car->transform().setPosition({10, 0, 30});
    car->transform().setEulerAngles({0, 90, 0});
    EXPECT_LT(Vec3::distance(seatPoint->transform().position(), player->transform().position()), 1e-4f)
        << "the player goes where the car goes";

    seat->GetOut();
    gm->Drive(false);
    EXPECT_EQ(nullptr, player->transform().parent());
    EXPECT_FALSE(seat->seated());
    EXPECT_EQ(0, seat->lastExit());
    // The driver's side of a car facing +x is +z.
    const Vec3 out = player->transform().position();
    // The left exit lies 1.7 m to the left of the car's origin and 0.3 m ahead. At a yaw of 90,
    // ahead is +x and left is +z, so (10, 30) gives x = 10 + 0.3 and z = 30 + 1.7.
    EXPECT_NEAR(out.x, 10.3f, 1e-3f);
    EXPECT_NEAR(out.z, 31.7f, 1e-3f);
    EXPECT_NEAR(out.y, 0, 1e-3f) << "standing on the floor";
    EXPECT_GT(Vec3::dot(player->transform().forward(), Vec3{1, 0, 0}), 0.999f) << "facing the car's way";
    // Exactly as on foot before: dynamic, with collider, input and locomotion.
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(input->CanControl);
    EXPECT_TRUE(locomotion->enabled());
    EXPECT_FALSE(car->canControl);
    EXPECT_FALSE(gm->PlayerisDriving);
    EXPECT_EQ(0u, errorsAndWarnings());
}

TEST_F(VehicleSeatTest, GetsOutWhereThereIsRoom) {
    struct Case {
        const char* name;
        std::vector<Vec3> walls;
        int exit;
        Vec3 at;
    };
    // Each wall is centred on an exit point. The kerb is the same 3 m block with its foot at -2.8,
    // so only 0.2 m shows above the floor, and the player should stand on it at y = 0.2.
    const Case cases[] = {
        {"open ground: beside the driver's door", {}, 0, {8.3f, 0, 0.3f}},
        {"a wall at the driver's door: the other side", {{8.3f, 0, 0.3f}}, 1, {11.7f, 0, 0.3f}},
        {"walls on both sides: behind", {{8.3f, 0, 0.3f}, {11.7f, 0, 0.3f}}, 2, {10, 0, -3.3f}},
        {"a kerb is no wall", {{8.3f, -2.8f, 0.3f}}, 0, {8.3f, 0.2f, 0.3f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> built;
        for (Vec3 w : c.walls)
            built.push_back(wall(w));
        seat->GetIn();
        gm->Drive(true);
        seat->GetOut();
        gm->Drive(false);
        EXPECT_EQ(c.exit, seat->lastExit());
        EXPECT_LT(Vec3::distance(c.at, player->transform().position()), 1e-3f);
        // The walls must be gone before the next row: the kerb row reuses the spot at the driver's
        // door that earlier rows block.
        for (GameObject* b : built)
            world.destroyImmediate(b);
    }
    // Passing over a blocked exit is ordinary and must log nothing, unlike finding no exit at all.
    EXPECT_EQ(0u, errorsAndWarnings());
}

TEST_F(VehicleSeatTest, BoxedInOnEverySideThePlayerGetsOutOnTop) {
    // `Exits` are in the car's own space, while `wall` takes world positions.
    for (Vec3 at : seat->Exits)
        wall(car->transform().transformPoint(at));
    seat->GetIn();
    seat->GetOut();
    EXPECT_EQ(-1, seat->lastExit());
    EXPECT_GT(player->transform().position().y, 1.9f) << "above the roof, not inside the car";
    EXPECT_TRUE(log.contains("VehicleSeat on /Car: no room at any exit; the player gets out on top"));
}

TEST_F(VehicleSeatTest, GettingOutOnFootLeavesThePlayerWhereTheyAre) {
    seat->GetIn();
    seat->GetOut();
    player->transform().setPosition({-20, 0, 40}); // walked off
    // Nobody is seated now, so this second call must change nothing; placing the player at an exit
    // again would pull them back to the car.
    seat->GetOut();
    EXPECT_LT(Vec3::distance(Vec3{-20, 0, 40}, player->transform().position()), 1e-5f);
    EXPECT_EQ(0u, errorsAndWarnings());
}

TEST_F(VehicleSeatTest, AMissingSeatIsReportedAndThePlayerStays) {
    // The rename comes after the frame in `SetUp`, so the test also requires the name to be looked
    // up no earlier than `GetIn`, not remembered from before.
    seatPoint->setName("Somewhere");
    const Vec3 before = player->transform().position();
    seat->GetIn();
    EXPECT_EQ(nullptr, player->transform().parent());
    EXPECT_LT(Vec3::distance(before, player->transform().position()), 1e-5f);
    EXPECT_TRUE(log.contains("VehicleSeat on /Car: no Seat set and no \"Seat_Driver\" below it"));
}

TEST_F(VehicleSeatTest, TheGetInButtonShowsOnFootWithinReach) {
    GameObject* button = world.createObject("Get In");
    seat->GetInButton = button;
    struct Step {
        const char* name;
        Vec3 player;
        bool inCar;
        bool shown;
    };
    // The rows run in order on one scene and build on each other: "out again" only tests getting
    // out because the row before it got in.
    const Step steps[] = {
        {"far away", {0, 0, 0}, false, false},    {"beside the door", {8.5f, 0, 0}, false, true},
        {"driving", {8.5f, 0, 0}, true, false},   {"out again, beside the door", {8.5f, 0, 0}, false, true},
        {"walked off", {10, 0, 5}, false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.inCar && !seat->seated()) {
            seat->GetIn();
            gm->Drive(true);
        } else if (!s.inCar && seat->seated()) {
            seat->GetOut();
            gm->Drive(false);
        }
        // Set after `GetOut`, so it replaces the exit position. While driving, the row's position
        // is ignored, since moving the player would pull them off the seat.
        if (!s.inCar) player->transform().setPosition(s.player);
        frames(1);
        EXPECT_EQ(s.shown, button->activeSelf());
    }
}

} // namespace
