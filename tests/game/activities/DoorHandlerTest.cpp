/*
 * Checks that a door's animator is sent to a named state when a walker enters the sensor, and that
 * staying or leaving sends it nowhere. SetUp writes a model and a controller into a temporary
 * folder, loads both through the asset cache and hangs the sensor under the door. The test then
 * moves walkers by hand and steps the physics, so that the overlap is noticed before the
 * animator's state is read.
 */
#include "game/activities/doorHandler.h"
#include "engine/EngineTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ModelInstance.h"
#include "engine/assets/AssetCache.h"
#include "engine/core/Transform.h"
#include "game/activities/ActivityTypes.h"

#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/FigureFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A door whose animator rests in "Shut" and a sensor below it; walkers are
// kinematic capsules carried in and out of the sensor by hand.
struct DoorHandlerTest : PhysicsFixture {
    test_support::TempDir content;
    Animator* animator = nullptr;

    void SetUp() override {
        registerEngine(engine);
        game::registerActivityTypes(engine.types());
        // The root comes before the loads below, because both are given paths relative to it.
        engine.get<AssetCache>().setRoot(content.path());
        ASSERT_TRUE(animation_test::Figure().write(content / "models/figure.glb"));
        content.write("anim/door.controller.json", R"({"clips": ["models/figure.glb"],
            "layers": [{"name": "Base", "defaultState": "Shut",
                        "states": [{"name": "Shut", "clip": "Idle"}, {"name": "Swing", "clip": "Walk"}]}]})");
        GameObject* door = object("Door", {0, 0, 0});
        std::string error;
        door->addComponent<ModelInstance>()->model =
            engine.get<AssetCache>().load<ModelAsset>("models/figure.glb", error);
        animator = door->addComponent<Animator>();
        animator->controller =
            engine.get<AssetCache>().load<AnimatorController>("anim/door.controller.json", error);
        ASSERT_TRUE(animator->controller) << error;
        GameObject* sensor = object("Sensor", {0, 1, 0}, door);
        box(sensor, {2, 2, 2}, true);
        // This names the controller state, not the clip: "Swing" plays the clip "Walk".
        sensor->addComponent<game::doorHandler>()->animationName = "Swing";
        steps(2);
    }
    GameObject* walker(const char* name, const char* tag) {
        GameObject* o = object(name, {0, 1, 10});
        o->setTag(tag);
        box(o, {0.5f, 1.5f, 0.5f});
        body(o, true);
        return o;
    }
    void carry(GameObject* o, Vec3 to) {
        o->transform().setPosition(to);
        // Setting the position alone reports no overlap; the sensor hears of it during these
        // steps.
        steps(3);
    }
};

TEST_F(DoorHandlerTest, EveryoneWhoWalksInSwingsTheDoorEachTime) {
    GameObject* player = walker("Player", "Player");
    GameObject* student = walker("Student", "Untagged");
    EXPECT_EQ(animator->currentStateName(), "Shut");
    // The player comes twice, so a handler that answered only a walker's first entry would fail on
    // the third pass.
    for (GameObject* w : {player, student, player}) {
        SCOPED_TRACE(w->name());
        carry(w, {0, 1, 0});
        EXPECT_EQ(animator->currentStateName(), "Swing");
        // Staying inside or walking out plays nothing more.
        animator->Play("Shut");
        steps(5);
        carry(w, {0, 1, 10});
        EXPECT_EQ(animator->currentStateName(), "Shut");
    }
}

} // namespace
