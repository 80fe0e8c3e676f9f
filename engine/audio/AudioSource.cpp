/*
 * Lets a component play sounds through Audio and remembers the voice ids it got: one main voice
 * that play() replaces, and a list of one-shots that overlap. The public fields are plain values,
 * so update() compares them with the last applied ones and passes on only what changed. Disabling
 * and destroying both go through stopAll(), and starting a sound needs an active, enabled object.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>

namespace engine {

void AudioSource::registerType(TypeRegistry& registry) {
    registry.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("mute", &AudioSource::mute)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("music", &AudioSource::music)
        .field("speech", &AudioSource::speech)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop)
        .op("PlayOneShot", &AudioSource::playOneShotOp);
}

bool AudioSource::canPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    log().warning(std::string("AudioSource on ") + gameObject().path() + ": cannot " + what +
                      " while disabled or inactive",
                  &gameObject());
    return false;
}

void AudioSource::play() {
    if (!canPlay("play")) return;
    if (!clip) {
        log().warning("AudioSource on " + gameObject().path() + ": play without a clip", &gameObject());
        return;
    }
    Audio& audio = engine().get<Audio>();
    // Only the old main voice is cut; one-shots go on.
    if (main_) audio.stop(main_);
    forgetFinished(audio);
    main_ = audio.play({clip, gameObject().path(), volume, mute, loop, false, group(), pitch, speech});
    appliedPitch_ = pitch;
}

void AudioSource::stop() {
    stopAll(engine().find<Audio>());
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!canPlay("play a one-shot")) return;
    if (!oneShot) {
        log().warning("AudioSource on " + gameObject().path() + ": one-shot without a clip", &gameObject());
        return;
    }
    Audio& audio = engine().get<Audio>();
    forgetFinished(audio);
    // The scale is stored with the id so that update() can work out the level again: volume 0.5
    // and scale 0.4 give 0.2. An id of 0 means that nothing started and is not kept.
    if (VoiceId id = audio.play(
            {oneShot, gameObject().path(), volume * volumeScale, mute, false, true, group(), pitch, speech}))
        oneShots_.push_back({id, volumeScale});
}

bool AudioSource::isPlaying() const {
    const Audio* audio = engine().find<Audio>();
    if (!audio) return false;
    if (main_ && audio->isPlaying(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const OneShot& s) { return audio->isPlaying(s.id); });
}

float AudioSource::time() const {
    const Audio* audio = engine().find<Audio>();
    return audio && main_ ? audio->position(main_) : 0.0f;
}

void AudioSource::onEnable() {
    // Runs on each enabling, not just the first, and a missing clip is passed over without
    // play()'s warning.
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stopAll(engine().find<Audio>());
}

void AudioSource::onDestroy() {
    stopAll(engine().find<Audio>());
}

void AudioSource::update() {
    const bool level = volume != appliedVolume_ || mute != appliedMute_;
    const bool speed = pitch != appliedPitch_;
    if (!level && !speed) return;
    // Noted even when there is no Audio or no voice, since the next play() reads the fields
    // itself.
    appliedVolume_ = volume;
    appliedMute_ = mute;
    appliedPitch_ = pitch;
    Audio* audio = engine().find<Audio>();
    if (!audio) return;
    if (main_) {
        if (level) audio->setLevel(main_, volume, mute);
        if (speed) audio->setPitch(main_, pitch);
    }
    for (const OneShot& s : oneShots_) {
        if (level) audio->setLevel(s.id, volume * s.scale, mute);
        if (speed) audio->setPitch(s.id, pitch);
    }
}

// The ids are forgotten even when there is no Audio, so a second call, as on disable and then
// destroy, finds nothing to stop.
void AudioSource::stopAll(Audio* audio) {
    if (audio) {
        if (main_) audio->stop(main_);
        for (const OneShot& s : oneShots_)
            audio->stop(s.id);
    }
    main_ = 0;
    oneShots_.clear();
}

// A finished main voice needs no such sweep: Audio answers false and 0 for its id, and play()
// overwrites it.
void AudioSource::forgetFinished(Audio& audio) {
    std::erase_if(oneShots_, [&](const OneShot& s) { return !audio.isPlaying(s.id); });
}

} // namespace engine
