#include "engine/app/ModelViewer.h"

#include "engine/EngineTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ModelInstance.h"
#include "engine/assets/AssetCache.h"
#include "engine/content/BuildList.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The viewer over a shipped character: every clip is listed, Idle plays first, and
// stepping wraps around both ways; a file outside the content is refused by name.
// The viewer's scene over `model` of the shipped content, a frame in; null (after a
// failed assertion) when it cannot be opened.
ModelViewer* openViewer(Engine& engine, const char* model) {
    registerEngine(engine);
    registerEngineAssets(engine.get<AssetCache>());
    engine.get<AssetCache>().setRoot(GAME_CONTENT_DIR);
    std::string error;
    bool added = ModelViewer::addScene(engine.world().scenes(), GAME_CONTENT_DIR, model, error);
    EXPECT_TRUE(added) << error;
    if (!added || !engine.world().scenes().loadScene("ModelView", &error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    engine.world().step(1.0f / 60);
    auto* viewer = engine.world().findFirst<ModelViewer>();
    EXPECT_NE(viewer, nullptr);
    return viewer;
}

TEST(ModelViewerTest, ListsAndStepsThroughTheClips) {
    Engine engine;
    ModelViewer* viewer = openViewer(engine, "models/cast/son.glb");
    ASSERT_NE(viewer, nullptr);
    std::filesystem::path content = GAME_CONTENT_DIR;
    std::string error;
    ASSERT_EQ(viewer->clipNames().size(), 23u);
    EXPECT_EQ(viewer->clipNames()[static_cast<size_t>(viewer->currentClip())], "Idle");
    viewer->playClip(-1);
    EXPECT_EQ(viewer->currentClip(), 22);
    viewer->playClip(23);
    EXPECT_EQ(viewer->currentClip(), 0);

    EXPECT_FALSE(ModelViewer::addScene(engine.world().scenes(), content, "/etc/hostname", error));
    EXPECT_NE(error.find("inside the content directory"), std::string::npos) << error;
    EXPECT_FALSE(ModelViewer::addScene(engine.world().scenes(), content, "models/none.glb", error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

// A walk or a run plays on the spot: the model stays on its stand, in the frame.
TEST(ModelViewerTest, AWalkingClipStaysOnTheStand) {
    Engine engine;
    ModelViewer* viewer = openViewer(engine, "models/cast/mother.glb");
    ASSERT_NE(viewer, nullptr);
    const auto& names = viewer->clipNames();
    for (const char* clip : {"Walk", "Run"}) {
        SCOPED_TRACE(clip);
        auto it = std::find(names.begin(), names.end(), clip);
        ASSERT_NE(it, names.end());
        viewer->playClip(static_cast<int>(it - names.begin()));
        GameObject* model = engine.world().find("Model");
        ASSERT_NE(model, nullptr);
        GameObject* hips = model->getComponent<ModelInstance>()->findNode("Hips");
        ASSERT_NE(hips, nullptr);
        for (int i = 0; i < 300; ++i) {
            engine.world().step(1.0f / 60);
            Vec3 p = hips->transform().position();
            ASSERT_LT(std::sqrt(p.x * p.x + p.z * p.z), 0.3f) << "frame " << i << ": the hips left the stand";
        }
    }
}

} // namespace
} // namespace engine
