#include "engine/timeline/AnimationTrack.h"

#include "engine/animation/Animator.h"
#include "engine/content/JsonFile.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

class AnimationMixer : public TrackMixer {
public:
    void ProcessFrame(GameObject* bound, std::span<const MixerInput> inputs) override {
        Animator* animator = bound ? bound->getComponent<Animator>() : nullptr;
        int leading = -1;
        for (size_t i = 0; i < inputs.size(); ++i)
            if (inputs[i].weight > 0) leading = static_cast<int>(i);
        if (leading == playing_) return;
        playing_ = leading;
        if (leading < 0 || !animator || !animator->controller) return;
        const auto& clip = static_cast<const AnimationTrackClip&>(*inputs[static_cast<size_t>(leading)].clip);
        float intoClip = inputs[static_cast<size_t>(leading)].localTime;
        float fade = clip.timing.easeIn - intoClip;
        if (fade > 0)
            animator->CrossFade(clip.state, fade);
        else
            animator->Play(clip.state);
    }

private:
    int playing_ = -1;
};

} // namespace

std::unique_ptr<ClipAsset> AnimationTrack::readClip(const nlohmann::json& json, std::string& error) const {
    auto it = json.find("state");
    if (it == json.end() || !it->is_string()) {
        error = "/state: expected the name of an animator state, found " +
                (it == json.end() ? std::string("nothing") : JsonFile::describe(*it));
        return nullptr;
    }
    auto clip = std::make_unique<AnimationTrackClip>();
    clip->state = it->get<std::string>();
    return clip;
}

std::unique_ptr<TrackMixer> AnimationTrack::createMixer(std::span<const Ref<GameObject>>) const {
    return std::make_unique<AnimationMixer>();
}

} // namespace engine
