#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene3d/Camera.h"
#include "engine/ui/PointerEvents.h"
#include "tests/engine/ui/UiFixture.h"

#include <string>
#include <vector>

namespace {

using namespace engine;

// A camera at the origin looking along +z over a 1920x1080 screen, and a toy
// with a collider straight ahead of it.
struct WorldPointer : uitest::UiFixture {
    std::vector<std::string> seen;
    GameObject* toy = nullptr;
    Vec2 centre{960, 540};

    WorldPointer() {
        events.setScreenSize({1920, 1080});
        world.createObject("Camera")->addComponent<Camera>();
        toy = world.createObject("Toy");
        toy->transform().setPosition({0, 0, 5});
        toy->addComponent<BoxCollider>();
        auto* pointer = toy->addComponent<PointerEvents>();
        pointer->OnPointerDownEvent.addListener([this] { seen.push_back("down"); });
        pointer->OnPointerUpEvent.addListener([this] { seen.push_back("up"); });
        pointer->OnPointerClickEvent.addListener([this] { seen.push_back("click"); });
        world.step(1.0f / 60);
    }
};

TEST_F(WorldPointer, TappingAColliderDeliversDownUpAndClickToItsObject) {
    click(centre);
    EXPECT_EQ((std::vector<std::string>{"down", "up", "click"}), seen);
    EXPECT_FALSE(events.isPointerOverUI(0));

    // Beside the toy nothing is hit; a press that slides off it is no click.
    seen.clear();
    click({100, 100});
    events.pointerDown(0, centre);
    events.pointerUp(0, {100, 100});
    EXPECT_EQ((std::vector<std::string>{"down", "up"}), seen);
}

TEST_F(WorldPointer, TheRayFollowsTheCameraAndTheToysPlace) {
    // Moved to the right of the view: missed at the centre, hit where it now shows.
    toy->transform().setPosition({2, 0, 5});
    world.step(1.0f / 60);
    click(centre);
    EXPECT_TRUE(seen.empty());
    // The point on the screen where the toy now appears: 2 units right at 5 ahead.
    const float halfHeight = std::tan(30 * mathf::Deg2Rad);
    click({960 + 2 / (5 * halfHeight) * 540, 540});
    EXPECT_EQ((std::vector<std::string>{"down", "up", "click"}), seen);
}

TEST_F(WorldPointer, UiOnTopWinsOverTheWorld) {
    int clicks = 0;
    button("Cover", canvas, 0, 0, 1920, 1080, clicks);
    click(centre);
    EXPECT_EQ(1, clicks);
    EXPECT_TRUE(seen.empty());
}

} // namespace
