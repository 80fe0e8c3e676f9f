/*
 * Turns the asset's tracks into mixers and per-clip inputs in build(), then on each evaluation
 * refreshes the inputs for the current time and hands them to their track's mixer. Play(),
 * setTime() and update() move the playhead and evaluate, rebuilding where the asset was swapped.
 * The track states point into the asset they were built from, so built_ must match playableAsset
 * before they are used.
 */
#include "engine/timeline/PlayableDirector.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>

namespace engine {

void PlayableDirector::Play() {
    build();
    time_ = 0;
    paused_ = false;
    playing_ = playableAsset != nullptr;
    if (playing_) Evaluate();
}

void PlayableDirector::Play(const std::shared_ptr<TimelineAsset>& asset) {
    playableAsset = asset;
    Play();
}

void PlayableDirector::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

// Leaves playing_ and paused_ alone, so a stopped or paused director can be scrubbed. Without an
// asset duration() is 0 and the time becomes 0.
void PlayableDirector::setTime(double seconds) {
    time_ = std::clamp(seconds, 0.0, duration());
    if (built_ != playableAsset.get()) build();
    Evaluate();
}

void PlayableDirector::build() {
    tracks_.clear();
    built_ = playableAsset.get();
    if (!playableAsset) return;
    for (const auto& track : playableAsset->tracks) {
        TrackState state;
        state.track = track.get();
        state.mixer = track->createMixer(bindings);
        state.inputs.resize(track->clips.size());
        for (size_t i = 0; i < track->clips.size(); ++i) {
            state.behaviours.push_back(track->clips[i]->createBehaviour());
            state.inputs[i].clip = track->clips[i].get();
            // Borrowed from behaviours in the same TrackState; null when the clip makes no
            // behaviour.
            state.inputs[i].behaviour = state.behaviours.back().get();
        }
        tracks_.push_back(std::move(state));
    }
}

void PlayableDirector::Evaluate() {
    if (!playableAsset || built_ != playableAsset.get()) return;
    auto t = static_cast<float>(time_);
    for (auto& state : tracks_) {
        for (auto& input : state.inputs) {
            input.weight = input.clip->timing.weightAt(t);
            input.localTime = t - input.clip->timing.start;
        }
        int binding = state.track->binding;
        // Looked up at each evaluation, so a changed binding counts from the next one; -1 or an
        // index past the list gives null.
        GameObject* bound = binding >= 0 && static_cast<size_t>(binding) < bindings.size()
                                ? bindings[static_cast<size_t>(binding)].get()
                                : nullptr;
        if (state.mixer) state.mixer->ProcessFrame(bound, state.inputs);
    }
}

// Evaluates before Stop(), because Stop() sets the time back to 0.
void PlayableDirector::reachEnd() {
    time_ = duration();
    Evaluate();
    if (playableAsset->wrap == TimelineWrap::None) Stop();
}

void PlayableDirector::start() {
    // A Play() made before start() is not restarted from 0.
    if (playOnAwake && playableAsset && !playing_) Play();
}

void PlayableDirector::update() {
    if (!isPlaying() || !playableAsset) return;
    if (built_ != playableAsset.get()) build();
    double next = time_ + world().time().deltaTime;
    // With duration 8, time 7.99 and a step of 0.02, next is 8.01 and reachEnd() evaluates at
    // exactly 8.
    if (next >= duration()) {
        if (playableAsset->wrap == TimelineWrap::Hold && time_ >= duration()) {
            Evaluate();
            return;
        }
        reachEnd();
        return;
    }
    time_ = next;
    Evaluate();
}

void PlayableDirector::registerType(TypeRegistry& registry) {
    registry.add<PlayableDirector>("PlayableDirector")
        .field("playableAsset", &PlayableDirector::playableAsset)
        .field("bindings", &PlayableDirector::bindings)
        .field("playOnAwake", &PlayableDirector::playOnAwake)
        .op("Play", static_cast<void (PlayableDirector::*)()>(&PlayableDirector::Play))
        .op("Pause", &PlayableDirector::Pause)
        .op("Resume", &PlayableDirector::Resume)
        .op("Stop", &PlayableDirector::Stop);
}

} // namespace engine
