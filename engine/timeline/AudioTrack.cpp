/*
 * Loads the sound of each clip while the track is read and plays it once through the bound
 * object's AudioSource when the clip begins. The mixer finds that moment by comparing each input's
 * weight with the previous frame. A clip that ends does not stop its sound.
 */
#include "engine/timeline/AudioTrack.h"

#include "engine/assets/AssetCache.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

class AudioMixer : public TrackMixer {
public:
    explicit AudioMixer(size_t inputs) : wasPlaying_(inputs, 0) {}

    void ProcessFrame(GameObject* bound, std::span<const MixerInput> inputs) override {
        AudioSource* source = bound ? bound->getComponent<AudioSource>() : nullptr;
        for (size_t i = 0; i < inputs.size() && i < wasPlaying_.size(); ++i) {
            bool playing = inputs[i].weight > 0;
            if (playing && !wasPlaying_[i] && source) {
                const auto& clip = static_cast<const AudioTrackClip&>(*inputs[i].clip);
                if (clip.sound) source->playOneShot(clip.sound);
            }
            // Recorded even when there is no source, so a sound is not started late by a source
            // that appears halfway through the clip.
            wasPlaying_[i] = playing;
        }
    }

private:
    std::vector<char> wasPlaying_;
};

} // namespace

std::unique_ptr<ClipAsset> AudioTrack::readClip(const nlohmann::json& json, std::string& error) const {
    auto clip = std::make_unique<AudioTrackClip>();
    auto it = json.find("clip");
    if (it == json.end() || !it->is_string()) {
        error = "/clip: expected the path of a sound";
        return nullptr;
    }
    Engine* engine = Engine::currentOrNull();
    // Without a running engine there is no asset cache: the clip is accepted with no sound, which
    // ProcessFrame skips.
    if (!engine) return clip;
    std::string reason;
    clip->sound = engine->get<AssetCache>().load<AudioClip>(it->get<std::string>(), reason);
    if (!clip->sound) {
        error = "/clip: " + reason;
        return nullptr;
    }
    return clip;
}

std::unique_ptr<TrackMixer> AudioTrack::createMixer(std::span<const Ref<GameObject>>) const {
    return std::make_unique<AudioMixer>(clips.size());
}

} // namespace engine
