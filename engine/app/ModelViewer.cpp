/*
 * Builds a small scene in code around one model file and lets the keyboard step through its clips.
 * addScene() checks the path and registers a builder; when the scene loads, the builder creates
 * the objects, makes a controller with one state per clip and fills in the ModelViewer component.
 * From then on update() reads the keys, and playClip() keeps the current index, the animator and
 * the label in step.
 */
#include "engine/app/ModelViewer.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ModelAsset.h"
#include "engine/animation/ModelInstance.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/DirectionalLight.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/scene3d/SceneEnvironment.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace fs = std::filesystem;

bool ModelViewer::addScene(SceneManager& scenes, const fs::path& contentDir, const fs::path& model,
                           std::string& error) {
    std::error_code ec;
    fs::path root = fs::weakly_canonical(contentDir, ec);
    // A relative path is tried against the working directory first and against the content
    // directory second, so a file in the working directory wins when both exist.
    fs::path file = fs::weakly_canonical(model.is_absolute() ? model : fs::current_path() / model, ec);
    if (!fs::exists(file)) file = fs::weakly_canonical(root / model, ec);
    if (!fs::exists(file)) {
        error = model.string() + ": no such file";
        return false;
    }
    fs::path relative = fs::relative(file, root, ec);
    // Compares the first path component: with root /c, the file /c/m/a.glb becomes m/a.glb and
    // passes, while /x/a.glb becomes ../x/a.glb and is refused.
    if (ec || relative.empty() || *relative.begin() == "..") {
        error = model.string() + ": the viewer shows models inside the content directory " + root.string();
        return false;
    }
    // The generic form has forward slashes on every platform, as a content path needs to stay the
    // same between them.
    std::string path = relative.generic_string();
    // The builder runs when the scene is loaded, after this function has returned, so it captures
    // the path by value. A model that exists but cannot be read is therefore reported by the scene
    // load, not here.
    scenes.addScene("ModelView", [path](World& world, std::vector<GameObject*>& roots, std::string& err) {
        Engine& engine = world.engine();
        auto asset = engine.get<AssetCache>().load<ModelAsset>(path, err);
        // Leaves before the first object is created, so a failed load has no detached objects to
        // clean up.
        if (!asset) return false;

        GameObject* camera = world.createDetached("Camera");
        camera->transform().setLocalPosition({0, 1.15f, -3.0f});
        camera->transform().setLocalRotation(Quat::euler(8, 0, 0));
        camera->addComponent<Camera>()->fieldOfView = 45;
        GameObject* sun = world.createDetached("Sun");
        sun->transform().setLocalRotation(Quat::euler(50, -35, 0));
        sun->addComponent<DirectionalLight>();
        GameObject* environment = world.createDetached("Environment");
        environment->addComponent<SceneEnvironment>();
        GameObject* stand = world.createDetached("Stand");
        stand->transform().setLocalScale({1.2f, 1, 1.2f});
        auto* standMesh = stand->addComponent<MeshRenderer>();
        standMesh->shape = MeshShape::Plane;
        standMesh->color = Color{0.5f, 0.69f, 0.41f, 1};
        standMesh->castShadows = false;

        GameObject* shown = world.createDetached("Model");
        shown->addComponent<ModelInstance>()->model = asset;
        std::vector<std::string> clips;
        for (const auto& clip : asset->clips())
            clips.push_back(clip->name);
        if (!clips.empty()) {
            // Each state carries the name of its clip, which is what lets playClip() pass a clip
            // name straight to Animator::Play.
            nlohmann::json states = nlohmann::json::array();
            for (const std::string& name : clips)
                states.push_back({{"name", name}, {"clip", name}});
            nlohmann::json doc = {
                {"clips", {path}},
                {"layers", {{{"name", "Base"}, {"defaultState", clips.front()}, {"states", states}}}}};
            Diagnostics diagnostics;
            auto controller =
                AnimatorController::parse(doc, path, engine.get<AssetCache>(), engine.types(), diagnostics);
            // Without a controller the model gets no Animator; animator_ is then null and the keys
            // change the label alone.
            if (controller) shown->addComponent<Animator>()->controller = controller;
        }

        GameObject* canvas = world.createDetached("Canvas");
        canvas->addComponent<Canvas>();
        GameObject* labelObject = world.createDetached("Label");
        world.setParentDetached(labelObject, canvas);
        auto* rt = labelObject->addComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 0};
        rt->pivot = {0.5f, 0};
        rt->anchoredPosition = {0, 20};
        rt->sizeDelta = {-60, 160};
        auto* label = labelObject->addComponent<Text>();
        label->fontSize = 34;
        label->color = Color{0.24f, 0.25f, 0.36f, 1};

        GameObject* viewerObject = world.createDetached("Viewer");
        auto* viewer = viewerObject->addComponent<ModelViewer>();
        viewer->modelName_ = path;
        viewer->clips_ = clips;
        viewer->model_ = shown;
        viewer->label_ = label;
        viewer->animator_ = shown->getComponent<Animator>();
        // Stays -1 for a model without clips; playClip() replaces it with a valid index otherwise.
        viewer->current_ = -1;
        if (!clips.empty()) {
            // Starts with the clip named exactly "Idle", else with the first: for Attack, Idle,
            // Run the index is 1.
            auto idle = std::find(clips.begin(), clips.end(), "Idle");
            viewer->playClip(idle == clips.end() ? 0 : static_cast<int>(idle - clips.begin()));
        }
        // Needed for a model without clips, where playClip() was not called and the label is still
        // unwritten.
        viewer->refreshLabel();
        // The label is left out because it is already a child of the canvas.
        roots = {camera, sun, environment, stand, shown, canvas, viewerObject};
        return true;
    });
    return true;
}

void ModelViewer::update() {
    Input& input = engine().get<Input>();
    // playClip() wraps the index, so stepping past either end needs no check here. Pressing both
    // directions in one frame steps forward and back again.
    if (!clips_.empty()) {
        if (input.keyDown("right") || input.keyDown("n")) playClip(current_ + 1);
        if (input.keyDown("left") || input.keyDown("p")) playClip(current_ - 1);
    }
    if (input.keyDown("space")) turning_ = !turning_;
    if (GameObject* model = model_.get(); model && turning_) {
        Transform& t = model->transform();
        // Scaled by the frame's length so the turning speed does not depend on the frame rate: a
        // deltaTime of 0.02 adds 0.5 to the angle. Multiplying on the right turns the model about
        // its own axis.
        t.setLocalRotation(t.localRotation() * Quat::euler(0, 25 * world().time().deltaTime, 0));
    }
}

void ModelViewer::lateUpdate() {
    // Resetting the position each frame keeps any movement of the model from adding up and
    // carrying it out of view; the rotation from update() is left alone.
    if (GameObject* model = model_.get()) model->transform().setLocalPosition({});
}

void ModelViewer::playClip(int index) {
    if (clips_.empty()) return;
    int n = static_cast<int>(clips_.size());
    // The remainder of a negative number is negative in C++, hence the second step. With 3 clips,
    // -1 gives (-1 + 3) % 3 = 2, the last clip, and 3 gives 0, the first.
    current_ = ((index % n) + n) % n;
    if (animator_) animator_->Play(clips_[static_cast<size_t>(current_)]);
    refreshLabel();
}

void ModelViewer::refreshLabel() {
    Text* label = label_.get();
    // The text component may be gone or not yet assigned, in which case there is nothing to write
    // to.
    if (!label) return;
    std::string text = modelName_;
    if (clips_.empty()) {
        text += "  (no clips)";
    } else {
        // Shown counting from 1. The lookup relies on playClip() having set current_, which the
        // builder does before its own refresh whenever there are clips.
        text += "  clip " + std::to_string(current_ + 1) + "/" + std::to_string(clips_.size()) + ": " +
                clips_[static_cast<size_t>(current_)] + "\nclips:";
        for (const std::string& c : clips_)
            text += " " + c;
    }
    text += "\nLeft/Right: clips   Space: stop or start turning";
    label->text = text;
}

} // namespace engine
