/*
 * Loads a small scene from JSON text and checks that the wiring written in the data works on live
 * components. The text goes through the scene loader into a world, and one step lets the start
 * event attach Story's conditional list to the volume. The test then reads the loaded fields back
 * and calls the trigger handler by hand, watching the active flags of two marker objects to see
 * which event lists ran.
 */
#include "engine/EngineTypes.h"
#include "engine/assets/Diagnostics.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameTypes.h"
#include "game/toolkit/LookAtTrigger.h"
#include "game/toolkit/TriggerEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

// A volume wired entirely in data: a doubled tag, a conditional list attached
// by an event call with a component argument, and a looker.
constexpr const char* Scene = R"({ "objects": [
  { "name": "Player", "tag": "Player", "components": [ { "type": "SphereCollider" } ] },
  { "name": "Marks", "children": [ { "name": "A" }, { "name": "B" } ] },
  { "name": "Teacher" },
  { "name": "Story", "components": [ { "type": "ConditionalTriggerEvents",
      "OnTriggerEvent": [ { "target": "/Marks/B", "call": "GameObject.SetActive", "arg": false } ] } ] },
  { "name": "Volume", "components": [
      { "type": "BoxCollider", "isTrigger": true },
      { "type": "TriggerEvents", "TriggerTags": ["Player", "Player"],
        "OnTriggerEnterEvent": [ { "target": "/Marks/A", "call": "GameObject.SetActive", "arg": false } ] },
      { "type": "LookAtTrigger", "Looker": ["/Teacher"],
        "OnTriggerEnterEvent": [ { "target": "/Marks/A", "call": "GameObject.SetActive", "arg": true } ] },
      { "type": "EventTriggers",
        "OnStartEvent": [ { "target": "/Volume", "call": "TriggerEvents.AddOnEnterConditionalEvent", "arg": "/Story" } ] }
  ] }
] })";

TEST(ToolkitScene, VolumesAreWiredFromSceneData) {
    Engine engine;
    engine.log().setEcho(false);
    // The scene names its component types as strings, so both registrations come before the load.
    registerEngine(engine);
    registerGameTypes(engine.types());
    World& world = engine.world();
    Diagnostics diagnostics;
    std::vector<GameObject*> roots;
    ASSERT_TRUE(SceneLoader().loadText(world, Scene, "toolkit.scene.json", roots, diagnostics));
    EXPECT_EQ(0u, diagnostics.warningCount());
    world.addLoaded(roots);
    // The conditional list is attached by an OnStartEvent, not by a field, so the world has to
    // step before it can be checked.
    world.step(1.0f / 60);

    auto* volume = world.findByPath("/Volume")->getComponent<TriggerEvents>();
    auto* look = world.findByPath("/Volume")->getComponent<LookAtTrigger>();
    // Both copies of the repeated tag survive loading; the list is not reduced to unique values.
    EXPECT_EQ((std::vector<std::string>{"Player", "Player"}), volume->TriggerTags);
    EXPECT_EQ((std::vector<std::string>{"Player"}), look->TriggerTags); // the default
    ASSERT_EQ(1u, look->Looker.size());
    // Comparing addresses shows that the path resolved to Teacher's own transform, not an equal
    // one.
    EXPECT_EQ(&world.findByPath("/Teacher")->transform(), look->Looker[0].get());
    ASSERT_TRUE(volume->OnEnterConditionalEvents);

    Collider* player = world.findByPath("/Player")->getComponent<SphereCollider>();
    // Calling the handler directly keeps the checks below from depending on physics reporting an
    // overlap.
    volume->onTriggerEnter(*player);
    EXPECT_FALSE(world.findByPath("/Marks/A")->activeSelf());
    // Only Story's list names B, so B going inactive shows that the attached list ran as well as
    // the volume's own.
    EXPECT_FALSE(world.findByPath("/Marks/B")->activeSelf());
}

} // namespace
