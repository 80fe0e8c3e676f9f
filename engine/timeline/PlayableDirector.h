#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/timeline/TimelineAsset.h"

#include <memory>
#include <vector>

namespace engine {

class TypeRegistry;

// Plays a timeline asset: advances its time with game time, evaluates every
// track once per frame (each track's mixer with its bound object and inputs)
// and at the end holds the last frame or stops, as the asset says. Tracks
// name their objects by index into `bindings`.
class PlayableDirector : public Component {
public:
    std::shared_ptr<TimelineAsset> playableAsset;
    std::vector<Ref<GameObject>> bindings;
    bool playOnAwake = false;

    // Starts the current asset from 0 (or the given one, which replaces it).
    void Play();
    void Play(const std::shared_ptr<TimelineAsset>& asset);
    void Pause() { paused_ = true; }
    void Resume() { paused_ = false; }
    // Stops without evaluating further; the objects keep their last state.
    void Stop();

    bool isPlaying() const { return playing_ && !paused_; }
    // The asset's length in seconds; 0 without one.
    double duration() const { return playableAsset ? playableAsset->duration : 0; }
    double time() const { return time_; }
    // Moves the playhead and evaluates that moment at once; playing goes on
    // from there.
    void setTime(double seconds);
    // Evaluates the current moment.
    void Evaluate();

    void start() override;
    void update() override;

    static void registerType(TypeRegistry& registry);

private:
    struct TrackState {
        const TrackAsset* track = nullptr;
        std::unique_ptr<TrackMixer> mixer;
        std::vector<std::unique_ptr<ClipBehaviour>> behaviours;
        std::vector<MixerInput> inputs;
    };

    void build();
    void reachEnd();

    std::vector<TrackState> tracks_;
    // Tracks replaced while they were being evaluated, kept until that evaluation ends.
    std::vector<TrackState> retired_;
    // Counts builds, so an evaluation sees that a track started another timeline.
    unsigned generation_ = 0;
    int evaluating_ = 0;
    // The asset the track states were built for.
    const TimelineAsset* built_ = nullptr;
    double time_ = 0;
    bool playing_ = false;
    bool paused_ = false;
};

} // namespace engine
