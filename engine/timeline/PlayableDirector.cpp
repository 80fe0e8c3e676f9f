/*
 * Runs a timeline by building one state per track from the asset, then computing clip weights and
 * handing them to each track's mixer. Every path that moves the playhead, whether update, setTime
 * or Play, ends in Evaluate, which works only on states built for the current asset. Mixers may
 * call back into the director, so a build counter and a nesting counter protect an evaluation
 * already in progress.
 */
#include "engine/timeline/PlayableDirector.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>

namespace engine {

void PlayableDirector::Play() {
    // Rebuilds even for the same asset, so a replay starts with fresh mixers and behaviours.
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
    // The track states stay built, so setTime can still pose the objects after a stop.
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void PlayableDirector::setTime(double seconds) {
    // Without an asset the duration is 0, so the time becomes 0 as well.
    time_ = std::clamp(seconds, 0.0, duration());
    if (built_ != playableAsset.get()) build();
    Evaluate();
}

void PlayableDirector::build() {
    // A track evaluated now may have started this (an end event that plays the next
    // timeline): its mixer is still running, so the old tracks live until the evaluation
    // is over.
    if (evaluating_ > 0)
        for (auto& state : tracks_)
            retired_.push_back(std::move(state));
    tracks_.clear();
    // Tells evaluations further up the call stack that their tracks are gone.
    ++generation_;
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
            // Points at the heap object, not the vector slot, so it stays valid when the state is
            // moved into tracks_ or retired_.
            state.inputs[i].behaviour = state.behaviours.back().get();
        }
        tracks_.push_back(std::move(state));
    }
}

void PlayableDirector::Evaluate() {
    // The states hold raw pointers into the asset they were built for, so a swapped asset must be
    // built before it is evaluated.
    if (!playableAsset || built_ != playableAsset.get()) return;
    auto t = static_cast<float>(time_);
    const unsigned generation = generation_;
    ++evaluating_;
    // Indexed, and left as soon as a track started another timeline: the tracks are then
    // the new asset's, already evaluated by its Play.
    for (size_t i = 0; i < tracks_.size() && generation_ == generation; ++i) {
        TrackState& state = tracks_[i];
        for (auto& input : state.inputs) {
            input.weight = input.clip->timing.weightAt(t);
            // A clip starting at 2 has local time 3 when the playhead is at 5.
            input.localTime = t - input.clip->timing.start;
        }
        int binding = state.track->binding;
        GameObject* bound = binding >= 0 && static_cast<size_t>(binding) < bindings.size()
                                ? bindings[static_cast<size_t>(binding)].get()
                                : nullptr;
        if (state.mixer) state.mixer->ProcessFrame(bound, state.inputs);
    }
    // Only the outermost evaluation frees retired tracks, since an inner one may run inside a
    // retired mixer's ProcessFrame.
    if (--evaluating_ == 0) retired_.clear();
}

void PlayableDirector::reachEnd() {
    // Lands exactly on the end: with duration 8, a step from 7.99 to 8.01 is evaluated at 8.
    time_ = duration();
    const unsigned generation = generation_;
    Evaluate();
    // An end event may have started another timeline (or this one again): that one plays on.
    if (generation_ == generation && playableAsset->wrap == TimelineWrap::None) Stop();
}

void PlayableDirector::start() {
    if (playOnAwake && playableAsset && !playing_) Play();
}

void PlayableDirector::update() {
    if (!isPlaying() || !playableAsset) return;
    if (built_ != playableAsset.get()) build();
    double next = time_ + world().time().deltaTime;
    if (next >= duration()) {
        // Once at the end, Hold keeps playing and evaluates the same moment on each update.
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
    // Play is overloaded, so the cast selects the version without arguments.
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
