// Navigation costs: building the mesh of the school from its colliders, and
// one frame of a crowd of 50 agents walking to and fro along a corridor, with
// the heap allocations of such a steady frame (C++ and Detour's allocator).

#include "engine/EngineTypes.h"
#include "engine/animation/ModelInstance.h"
#include "engine/assets/AssetCache.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourAlloc.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

using bench_support::allocations;

// Adds Detour's requests to the shared count. Memory comes from malloc, so it must be released by
// the std::free installed with it. A request for 0 bytes asks for 1, so a null result can only
// mean failure.
void* countedAlloc(size_t size, dtAllocHint) {
    ++allocations;
    return std::malloc(size ? size : 1);
}

// The variable exists for its initialiser, which installs the allocator pair during static
// initialisation, before the benchmarks run. Swapping allocators later could hand a block from one
// allocator to the other's free.
const bool detourCounted = [] {
    dtAllocSetCustom(countedAlloc, std::free);
    return true;
}();

} // namespace

namespace {

using namespace engine;

void SchoolNavMeshBuild(benchmark::State& state) {
    Engine engine;
    engine.log().setEcho(false);
    registerEngine(engine);
    engine.get<AssetCache>().setRoot(GAME_CONTENT_DIR);
    std::string error;
    GameObject* school = engine.world().createObject("School");
    school->setActive(false); // the model builds its nodes when it wakes
    school->addComponent<ModelInstance>()->model =
        engine.get<AssetCache>().load<ModelAsset>("models/places/school.glb", error);
    school->setActive(true);
    engine.world().step(0.02f);
    NavigationWorld& nav = engine.get<NavigationWorld>();
    for (auto _ : state)
        if (!nav.rebuild()) state.SkipWithError(nav.lastError().c_str());
    // Three indices make one triangle. The geometry is gathered again here, after the loop, so
    // this does not add to the build time.
    state.counters["triangles"] = static_cast<double>(nav.gatherGeometry().indices.size() / 3);
    state.counters["polygons"] = nav.mesh().polygonCount();
}
BENCHMARK(SchoolNavMeshBuild)->Unit(benchmark::kMillisecond);

void CrowdOf50(benchmark::State& state) {
    Engine engine;
    engine.log().setEcho(false);
    World& world = engine.world();
    // Builds a box from its extents, with top as the height of its upper face. The floor call
    // (-24, 24, -3, 3, 0, 1) gives centre (0, -0.5, 0) and size (48, 1, 6), so agents walk at
    // height 0.
    auto slab = [&](float x0, float x1, float z0, float z1, float top, float thick) {
        GameObject* o = world.createObject("Slab");
        o->transform().setPosition({(x0 + x1) / 2, top - thick / 2, (z0 + z1) / 2});
        o->addComponent<BoxCollider>()->size = {x1 - x0, thick, z1 - z0};
    };
    slab(-24, 24, -3, 3, 0, 1);
    slab(-24, 24, -4, -3, 2, 2);
    slab(-24, 24, 3, 4, 2, 2);
    NavigationWorld& nav = engine.get<NavigationWorld>();
    // Must follow the slabs, since the mesh is made from the colliders present at this moment.
    nav.rebuild();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 50; ++i) {
        GameObject* o = world.createObject("Agent");
        // Five abreast, z from -2 to 2 inside the floor's -3 to 3, in ten rows from x -20 to -6.5.
        // Agent 13 starts at x -17, z 1.
        o->transform().setPosition(
            {-20.0f + 1.5f * static_cast<float>(i / 5), 0, -2.0f + static_cast<float>(i % 5)});
        agents.push_back(o->addComponent<NavMeshAgent>());
    }
    world.step(1 / 60.0f);
    // Half walk east and half west, so they keep passing through each other;
    // each turns back on arrival.
    for (size_t i = 0; i < agents.size(); ++i)
        agents[i]->setDestination({i % 2 ? 20.0f : -20.0f, 0, agents[i]->transform().position().z});
    // Two seconds of walking let the crowd get going before frames are measured.
    for (int f = 0; f < 120; ++f)
        world.step(1 / 60.0f);
    long frames = 0, allocated = 0;
    for (auto _ : state) {
        // Turning back mirrors x and keeps z, so 20 becomes -20 in the same lane. It comes before
        // the count is read: allocations made by the call itself are left out, though its time is
        // included.
        for (auto* a : agents)
            if (a->arrived()) a->setDestination({-a->destination().x, 0, a->destination().z});
        long before = allocations;
        world.step(1 / 60.0f);
        allocated += allocations - before;
        ++frames;
    }
    state.counters["allocations/frame"] = static_cast<double>(allocated) / static_cast<double>(frames);
}
BENCHMARK(CrowdOf50)->Unit(benchmark::kMicrosecond);

} // namespace
