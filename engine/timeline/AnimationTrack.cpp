/*
 * Reads the clips of an animation track from JSON and plays them on the bound object each frame. A
 * clip names either an animator state or a clip of the model, so the mixer can run two separate
 * passes over the same inputs. One hands the leading state to the Animator when it changes. The
 * other samples channels into per-bone poses, blends them by weight and writes the result to the
 * transforms, using bone lists that are kept between frames.
 */
#include "engine/timeline/AnimationTrack.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ModelInstance.h"
#include "engine/animation/ModelNode.h"
#include "engine/assets/JsonFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr std::string_view RootBone = "Hips";

// The node of that name at or below `from`.
Transform* findBelow(Transform& from, std::string_view name) {
    if (from.gameObject().name() == name) return &from;
    for (size_t i = 0; i < from.childCount(); ++i)
        if (Transform* found = findBelow(*from.child(i), name)) return found;
    return nullptr;
}

// The model's own rest pose when the node's marker holds a valid index into it, otherwise the
// transform as it stands at binding.
NodePose restOf(Transform& t, const ModelInstance& instance) {
    auto* marker = t.gameObject().getComponent<ModelNode>();
    if (marker && instance.model && marker->node >= 0 &&
        static_cast<size_t>(marker->node) < instance.model->nodes().size())
        return instance.model->nodes()[static_cast<size_t>(marker->node)].rest;
    return {t.localPosition(), t.localRotation(), t.localScale()};
}

// Keeps the last started state and the bound bones between frames. Inputs are told apart by index
// only, so their order must stay the same from frame to frame.
class AnimationMixer : public TrackMixer {
public:
    void ProcessFrame(GameObject* bound, std::span<const MixerInput> inputs) override {
        playStates(bound, inputs);
        sampleClips(bound, inputs);
    }

private:
    // ---- controller states ----
    void playStates(GameObject* bound, std::span<const MixerInput> inputs) {
        int leading = -1;
        // Later inputs overwrite earlier ones: with state clips weighted at 0 and 2, leading
        // becomes 2.
        for (size_t i = 0; i < inputs.size(); ++i)
            if (inputs[i].weight > 0 && !clipOf(inputs[i]).state.empty()) leading = static_cast<int>(i);
        // The state is requested once per takeover, not every frame. A gap records -1, so the same
        // clip starts its state again when it comes back.
        if (leading == playing_) return;
        playing_ = leading;
        Animator* animator = bound ? bound->getComponent<Animator>() : nullptr;
        if (leading < 0 || !animator || !animator->controller) return;
        const MixerInput& input = inputs[static_cast<size_t>(leading)];
        // What is left of the ease-in: with an ease-in of 0.5 entered at 0.2, the fade lasts 0.3.
        // Jumping in past the ease-in gives zero or less.
        float fade = clipOf(input).timing.easeIn - input.localTime;
        if (fade > 0)
            animator->CrossFade(clipOf(input).state, fade);
        else
            animator->Play(clipOf(input).state);
    }

    // ---- sampled clips ----
    struct Bone {
        Ref<Transform> transform;
        NodePose rest;
        bool root = false;
    };
    struct Source {
        const AnimationClip* clip = nullptr;
        std::vector<int> channelBones; // per channel: index into bones_, or -1
    };

    static const AnimationTrackClip& clipOf(const MixerInput& input) {
        return static_cast<const AnimationTrackClip&>(*input.clip);
    }

    void sampleClips(GameObject* bound, std::span<const MixerInput> inputs) {
        // An inactive character may not have its model's nodes yet: bind once it is on.
        if (!bound || !bound->activeInHierarchy()) return;
        if (bound != boundTo_.get() || sources_.size() != inputs.size()) bind(*bound, inputs);
        ModelInstance* model = model_.get();
        if (!model) return;

        float total = 0;
        for (size_t i = 0; i < inputs.size(); ++i) {
            const Source& source = sources_[i];
            float weight = inputs[i].weight;
            if (weight <= 0 || !source.clip) continue;
            float time = localTime(*source.clip, clipOf(inputs[i]), inputs[i].localTime);
            // Bones this clip has no channel for must fall back to rest, or they would carry over
            // the pose the previous input left in sample_.
            for (size_t b = 0; b < bones_.size(); ++b)
                sample_[b] = bones_[b].rest;
            for (size_t c = 0; c < source.clip->channels.size(); ++c) {
                int bone = source.channelBones[c];
                if (bone >= 0)
                    AnimationClip::sample(source.clip->channels[c], time, sample_[static_cast<size_t>(bone)]);
            }
            // Running weighted average: each input pulls the blend by its
            // share of the weight seen so far.
            float share = weight / (total + weight);
            // The first weighted input is copied, since blend_ still holds the last frame's pose.
            // Weights 0.6, 0.2 and 0.2 give the second and third shares of 0.25 and 0.2, so each
            // ends up counting by its own weight.
            for (size_t b = 0; b < bones_.size(); ++b) {
                if (total == 0)
                    blend_[b] = sample_[b];
                else
                    blend_[b].blendToward(sample_[b], share);
            }
            total += weight;
        }
        if (total <= 0) return;

        // A lone clip easing in at 0.4 moves the pose 40 percent of the way from rest; sums above
        // 1 count as 1, as the blend is already averaged.
        float amount = std::min(total, 1.0f);
        for (size_t b = 0; b < bones_.size(); ++b) {
            Bone& bone = bones_[b];
            Transform* node = bone.transform.get();
            if (!node) continue;
            NodePose pose = bone.rest;
            pose.blendToward(blend_[b], amount);
            if (bone.root) {
                // Height is left to the clip, so the hips can still rise and sink; only x and z
                // are pinned.
                pose.translation.x = bone.rest.translation.x;
                pose.translation.z = bone.rest.translation.z;
            }
            node->setLocalPosition(pose.translation);
            node->setLocalRotation(pose.rotation);
            node->setLocalScale(pose.scale);
        }
    }

    static float localTime(const AnimationClip& clip, const AnimationTrackClip& asset, float time) {
        float length = clip.duration();
        if (length <= 0) return 0;
        if (!asset.loop) return std::clamp(time, 0.0f, length);
        // fmod keeps the sign of its first argument: time -0.5 in a clip of length 2 gives -0.5,
        // which is then shifted to 1.5.
        float t = std::fmod(time, length);
        return t < 0 ? t + length : t;
    }

    // Finds the model, its clips and the nodes they drive; done again only
    // when the bound object changes, so playing allocates nothing.
    void bind(GameObject& bound, std::span<const MixerInput> inputs) {
        boundTo_ = Ref<GameObject>(&bound);
        bones_.clear();
        sources_.assign(inputs.size(), Source{});
        ModelInstance* model = bound.getComponent<ModelInstance>();
        if (!model) model = bound.getComponentInChildren<ModelInstance>(true);
        model_ = Ref<ModelInstance>(model && model->model ? model : nullptr);
        sample_.clear();
        blend_.clear();
        if (!model_) return;
        for (size_t i = 0; i < inputs.size(); ++i) {
            const AnimationTrackClip& asset = clipOf(inputs[i]);
            if (asset.clip.empty()) continue;
            Source& source = sources_[i];
            source.clip = model->model->findClip(asset.clip);
            if (!source.clip) continue;
            for (const auto& channel : source.clip->channels)
                source.channelBones.push_back(boneFor(bound, channel.node));
        }
        // Sized only now because boneFor grows bones_ during the loop; both buffers are indexed
        // like bones_.
        sample_.assign(bones_.size(), NodePose{});
        blend_.assign(bones_.size(), NodePose{});
    }

    // Adds the bone on first use, so clips driving the same node share one entry and blend into
    // it. A name not found gives -1, and sampling skips that channel.
    int boneFor(GameObject& bound, const std::string& name) {
        for (size_t b = 0; b < bones_.size(); ++b)
            if (Transform* t = bones_[b].transform.get(); t && t->gameObject().name() == name)
                return static_cast<int>(b);
        Transform* node = findBelow(bound.transform(), name);
        if (!node) return -1;
        bones_.push_back({Ref<Transform>(node), restOf(*node, *model_.get()), name == RootBone});
        return static_cast<int>(bones_.size() - 1);
    }

    int playing_ = -1;
    Ref<GameObject> boundTo_;
    Ref<ModelInstance> model_;
    std::vector<Bone> bones_;
    std::vector<Source> sources_;
    std::vector<NodePose> sample_, blend_;
};

// An absent key succeeds and leaves `out` as it was. An empty string is refused, so readClip can
// take an empty member to mean the key was not given.
bool readString(const nlohmann::json& json, const char* key, std::string& out, std::string& error) {
    auto it = json.find(key);
    if (it == json.end()) return true;
    if (!it->is_string() || it->get<std::string>().empty()) {
        error = std::string("/") + key + ": expected a name, found " + JsonFile::describe(*it);
        return false;
    }
    out = it->get<std::string>();
    return true;
}

} // namespace

std::unique_ptr<ClipAsset> AnimationTrack::readClip(const nlohmann::json& json, std::string& error) const {
    auto clip = std::make_unique<AnimationTrackClip>();
    if (!readString(json, "state", clip->state, error) || !readString(json, "clip", clip->clip, error))
        return nullptr;
    // Equal means both are empty or both are set; which one it is picks the message.
    if (clip->state.empty() == clip->clip.empty()) {
        error = clip->state.empty()
                    ? "/state: expected the name of an animator state (or \"clip\": a clip of the model), "
                      "found nothing"
                    : "/clip: a clip plays either an animator \"state\" or a model's \"clip\", not both";
        return nullptr;
    }
    if (auto it = json.find("loop"); it != json.end()) {
        if (!it->is_boolean()) {
            error = "/loop: expected true or false, found " + JsonFile::describe(*it);
            return nullptr;
        }
        clip->loop = it->get<bool>();
    }
    return clip;
}

std::unique_ptr<TrackMixer> AnimationTrack::createMixer(std::span<const Ref<GameObject>>) const {
    return std::make_unique<AnimationMixer>();
}

} // namespace engine
