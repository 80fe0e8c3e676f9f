/*
 * Turns camera shots from a timeline into enabled and disabled virtual cameras. The track reads
 * each clip's binding index and later resolves these indices against the director's bindings,
 * giving the mixer one camera slot per clip. Each frame the mixer picks a shot from the clip
 * weights and switches the cameras to match, without using the track's own bound object.
 */
#include "engine/timeline/CameraCutTrack.h"

#include "engine/assets/JsonFile.h"
#include "engine/core/GameObject.h"
#include "engine/scene3d/VirtualCamera.h"

namespace engine {

namespace {

class CameraCutMixer : public TrackMixer {
public:
    explicit CameraCutMixer(std::vector<Ref<GameObject>> cameras) : cameras_(std::move(cameras)) {}

    void ProcessFrame(GameObject*, std::span<const MixerInput> inputs) override {
        int shot = -1;
        // The last weighted clip in track order wins: if clips 1 and 2 overlap, the shot is 2.
        for (size_t i = 0; i < inputs.size(); ++i)
            if (inputs[i].weight > 0) shot = static_cast<int>(i);
        // In a gap between clips nothing is switched, so the previous shot's camera stays live.
        if (shot < 0) return;
        for (size_t i = 0; i < cameras_.size(); ++i) {
            GameObject* object = cameras_[i].get();
            VirtualCamera* camera = object ? object->getComponent<VirtualCamera>() : nullptr;
            if (!camera) continue;
            // Compares objects, not indices, because one camera may serve several clips. With
            // slots A, B, A and shot 0, slot 2 must also count as live, or it would switch A off
            // again.
            bool live = cameras_[i].get() == cameras_[static_cast<size_t>(shot)].get();
            if (camera->enabled() != live) camera->setEnabled(live);
        }
    }

private:
    // One per clip, in clip order.
    std::vector<Ref<GameObject>> cameras_;
};

} // namespace

std::unique_ptr<ClipAsset> CameraCutTrack::readClip(const nlohmann::json& json, std::string& error) const {
    auto clip = std::make_unique<CameraCutClip>();
    auto it = json.find("camera");
    if (it == json.end() || !it->is_number_integer() || it->get<int>() < 0) {
        error = "/camera: expected the index of a director binding, found " +
                (it == json.end() ? std::string("nothing") : JsonFile::describe(*it));
        return nullptr;
    }
    clip->camera = it->get<int>();
    return clip;
}

std::unique_ptr<TrackMixer> CameraCutTrack::createMixer(std::span<const Ref<GameObject>> bindings) const {
    std::vector<Ref<GameObject>> cameras;
    for (const auto& clip : clips) {
        auto index = static_cast<size_t>(static_cast<const CameraCutClip&>(*clip).camera);
        // An index past the bindings still adds an empty slot, which keeps slots and mixer inputs
        // aligned.
        cameras.push_back(index < bindings.size() ? bindings[index] : Ref<GameObject>());
    }
    return std::make_unique<CameraCutMixer>(std::move(cameras));
}

} // namespace engine
