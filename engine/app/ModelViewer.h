#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Animator;
class SceneManager;
class Text;
class World;

// `game view FILE.glb`: a model turning on a stand under the game's sun, its clips
// listed and played one at a time. Right/Left (or N/P) step through the clips,
// Space stops and starts the turning. A clip that walks or runs plays on the
// spot: the model is held on its stand, in the camera's frame.
class ModelViewer : public Component {
public:
    // Adds the scene "ModelView" showing `model` (a path inside the content
    // directory, or relative to it). False with a reason when the file is not a
    // model the engine can read.
    static bool addScene(SceneManager& scenes, const std::filesystem::path& contentDir,
                         const std::filesystem::path& model, std::string& error);

    void update() override;
    // After the animation has moved the model by its root motion: back on the stand.
    void lateUpdate() override;
    // Plays clip `index` (wrapping around); no clip: the rest pose.
    void playClip(int index);
    const std::vector<std::string>& clipNames() const { return clips_; }
    int currentClip() const { return current_; }

private:
    void refreshLabel();

    std::string modelName_;
    std::vector<std::string> clips_;
    int current_ = -1;
    bool turning_ = true;
    Ref<GameObject> model_;
    Ref<Text> label_;
    Animator* animator_ = nullptr;
};

} // namespace engine
