#include "game/props/SwingDoor.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/ShippedGame.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// The garden gate of the shipped gameplay world: it opens when the player comes
// near, its leaf's collider turns with it, and it closes as soon as she has gone
// (moved away by hand, so the volume's old contact must not linger).
TEST(SwingDoorTest, TheGardenGateOpensForThePlayerAndClosesBehindHer) {
    test_support::ShippedGame game;
    ASSERT_TRUE(game.load("GamePlay"));
    Engine& engine = game.engine;
    auto run = [&](float seconds) { game.run(seconds); };
    run(0.2f);
    GameObject* gateObject = engine.world().find("/Doors/Garden Gate");
    ASSERT_NE(gateObject, nullptr);
    auto* gate = gateObject->getComponent<game::SwingDoor>();
    ASSERT_NE(gate, nullptr);
    GameObject* player = engine.world().find("/Player");
    ASSERT_NE(player, nullptr);
    auto& physics = engine.get<PhysicsWorld>();
    // A ray up the garden path through the gateway.
    auto gatewayBlocked = [&] {
        RaycastHit hit;
        return physics.raycast({0, 0.5f, 14}, {0, 0, 1}, hit, 2.5f);
    };
    EXPECT_FALSE(gate->isOpen());
    EXPECT_TRUE(gatewayBlocked()) << "the closed gate fills the gateway";

    player->transform().setPosition({0, 0, 17.5f});
    run(1);
    EXPECT_TRUE(gate->isOpen());
    EXPECT_FLOAT_EQ(gate->angle(), gate->OpenAngle);
    EXPECT_FALSE(gatewayBlocked()) << "the leaf's collider swung with it";
    player->transform().setPosition({0, 0, 10});
    run(2.0f / 60);
    EXPECT_FALSE(gate->isOpen()) << "she left the gate's volume ";
    run(1);
    EXPECT_EQ(gate->angle(), 0);
    EXPECT_TRUE(gatewayBlocked()) << "closed again";
}

} // namespace
