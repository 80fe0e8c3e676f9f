#include "engine/scene3d/PointLight.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene3d/WorldPainter.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Lamps that light a frame: enabled ones on active objects, the nearest to the eye
// (by how far it stands inside or outside each lamp's reach), colour times intensity.
TEST(PointLightTest, TheNearestLitLampsLightTheFrame) {
    Engine engine;
    World& world = engine.world();
    struct Lamp {
        const char* name;
        float x, range, intensity;
        bool enabled, active;
    };
    const Lamp lamps[] = {
        {"far", 40, 5, 1, true, true},     // 35 m beyond its reach: the fifth, left out
        {"near", 3, 5, 1, true, true},     // the eye is inside its reach
        {"off", 1, 5, 1, false, true},     // disabled
        {"hidden", 1, 5, 1, true, false},  // on an inactive object
        {"dark", 1, 5, 0, true, true},     // no light to give
        {"wide", 20, 18, 2, true, true},   // far, but reaching almost to the eye
        {"middle", 10, 4, 1, true, true},  // 6 m beyond its reach
        {"farther", 30, 5, 1, true, true}, // 25 m beyond
    };
    for (const Lamp& l : lamps) {
        GameObject* o = world.createObject(l.name);
        o->transform().setPosition({l.x, 2, 0});
        auto* light = o->addComponent<PointLight>();
        light->color = {0.5f, 0.25f, 1, 1};
        light->range = l.range;
        light->intensity = l.intensity;
        light->setEnabled(l.enabled);
        o->setActive(l.active);
    }
    SceneLighting lighting = WorldPainter::lightingOf(world, {0, 2, 0});
    ASSERT_EQ(lighting.lampCount, SceneLighting::MaxLamps);
    const float expected[] = {3, 20, 10, 30}; // near, wide, middle, farther
    for (int i = 0; i < lighting.lampCount; ++i)
        EXPECT_FLOAT_EQ(lighting.lamps[static_cast<size_t>(i)].position.x, expected[i]) << i;
    EXPECT_FLOAT_EQ(lighting.lamps[1].color.r, 1.0f) << "colour times intensity";
    EXPECT_FLOAT_EQ(lighting.lamps[1].color.b, 2.0f);
    EXPECT_FLOAT_EQ(lighting.lamps[1].range, 18);

    // Switching lamps off (their object or the component) takes them out.
    for (GameObject* o : world.roots())
        if (o->name() != "near") o->setActive(false);
    lighting = WorldPainter::lightingOf(world, {0, 2, 0});
    ASSERT_EQ(lighting.lampCount, 1);
    world.find("near")->getComponent<PointLight>()->setEnabled(false);
    EXPECT_EQ(WorldPainter::lightingOf(world, {0, 2, 0}).lampCount, 0);
}

} // namespace
