// Feeds arbitrary bytes to the glTF reader. A model that loads has every clip
// sampled across its length and every skin's joints and meshes looked at, so
// the indexes the reader accepted are exercised too; then it is put into a world
// (its nodes, meshes, skins and colliders made as objects) and played for a frame.

#include "engine/EngineTypes.h"
#include "engine/animation/GltfReader.h"
#include "engine/animation/ModelAsset.h"
#include "engine/animation/ModelInstance.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    std::string error;
    auto model = engine::GltfReader::parse(bytes, "fuzz.glb", error);
    if (!model) return 0;
    engine::NodePose pose;
    for (const auto& clip : model->clips())
        for (const auto& channel : clip->channels)
            for (float t = -0.5f; t <= clip->duration() + 0.5f; t += 0.25f + clip->duration() / 8)
                engine::AnimationClip::sample(channel, t, pose);
    for (const auto& node : model->nodes()) {
        if (node.mesh < 0) continue;
        const engine::Mesh& mesh = *model->meshes()[static_cast<size_t>(node.mesh)];
        size_t joints = node.skin >= 0 ? model->skins()[static_cast<size_t>(node.skin)].joints.size() : 0;
        for (const auto& v : mesh.vertices())
            for (size_t k = 0; k < 4; ++k)
                if (v.weights[k] > 0 && v.joints[k] >= joints && joints > 0) __builtin_trap();
    }
    engine::Engine engine;
    engine.log().setEcho(false);
    engine::registerEngine(engine);
    engine::GameObject* o = engine.world().createDetached("Model");
    o->addComponent<engine::ModelInstance>()->model = model;
    engine.world().addLoaded({o});
    engine.world().step(1.0f / 30);
    engine.world().step(1.0f / 30);
    return 0;
}
