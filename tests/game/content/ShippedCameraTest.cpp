#include "engine/camera/CameraClearance.h"
#include "engine/camera/FreeLookCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene3d/CameraBrain.h"
#include "game/narrative/CameraManager.h"
#include "tests/support/ShippedGame.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// The gameplay scene's camera rig as shipped: the free-look camera behind the
// mother, the vehicle cameras off, and the house's walls keeping the camera out.
TEST(ShippedCameraTest, TheFreeLookCameraFollowsTheMotherAndStaysOutOfTheHouseWalls) {
    test_support::ShippedGame game;
    ASSERT_TRUE(game.load("GamePlay"));
    game.run(1);

    game::CameraManager* cameras = game::CameraManager::Instance();
    ASSERT_NE(cameras, nullptr);
    FreeLookCamera* freeLook = cameras->MainCamera.get();
    ASSERT_NE(freeLook, nullptr);
    ASSERT_NE(cameras->CarCamera.get(), nullptr);
    ASSERT_NE(cameras->BikeCamera.get(), nullptr);
    ASSERT_NE(cameras->CameraBrain.get(), nullptr);
    EXPECT_TRUE(freeLook->isActiveAndEnabled());
    EXPECT_FALSE(cameras->CarCamera->enabled());
    EXPECT_FALSE(cameras->BikeCamera->enabled());
    EXPECT_EQ("", freeLook->horizontal.inputAxisName) << "the manager writes the orbit input";

    GameObject* player = game.world().find("/Player");
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(&freeLook->follow->gameObject(), player);
    const Vec3 feet = player->transform().position();
    ASSERT_GT(feet.z, 6) << "she starts in the front garden";
    // Behind her as she faces the house: on the garden side, looking toward the house.
    Vec3 camera = freeLook->transform().position();
    EXPECT_GT(camera.z, feet.z);
    EXPECT_LT(freeLook->transform().forward().z, 0);

    // Turned round with a long radius, the camera would stand inside the house:
    // the output camera stops on the garden side of the front wall (its face is
    // at z = 5.1).
    freeLook->middleRig.radius = 9;
    freeLook->vertical.value = 0.5f;
    cameras->CameraRotateTo(0);
    game.run(0.1f);
    camera = cameras->CameraBrain->transform().position();
    EXPECT_TRUE(game.engine.get<CameraClearance>().pulledIn());
    EXPECT_GT(camera.z, 5.1f);
    EXPECT_LT(camera.z, player->transform().position().z);
}

} // namespace
