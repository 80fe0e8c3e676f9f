// Feeds arbitrary bytes to the scene loader with every component type of the game,
// its assets read from the shipped content folder, so a scene may place models, their
// colliders, animators and templates. A scene that loads is put into the world and
// played for a few frames.

#include "engine/assets/Diagnostics.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/World.h"
#include "fuzz/FuzzEngine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view scene(reinterpret_cast<const char*>(data), size);
    auto e = fuzz::gameEngine();
    engine::World& world = e->world();
    engine::Diagnostics diagnostics;
    std::vector<engine::GameObject*> roots;
    if (!engine::SceneLoader().loadText(world, scene, "fuzz.scene.json", roots, diagnostics)) {
        if (diagnostics.errorCount() == 0) __builtin_trap();
        return 0;
    }
    world.addLoaded(roots);
    for (int frame = 0; frame < 3; ++frame)
        world.step(1.0f / 30);
    return 0;
}
