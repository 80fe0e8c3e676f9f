#pragma once

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {

class Audio;
class AudioClip;
class TypeRegistry;

// Plays clips from an object. play() restarts the source's own clip;
// playOneShot() layers extra sounds that do not interrupt it. Everything the
// source plays stops when it is stopped, disabled, deactivated or destroyed.
// Changes to volume, mute and pitch reach sounds already playing on the next frame.
// Pitch is the playback speed (1 the clip's own, 2 an octave up and twice as fast,
// clamped to 0.1..4): an engine's loop follows the vehicle's speed with it.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;
    // Heard at the player's music volume rather than the sound volume.
    bool music = false;
    // Spoken lines (voices): the music is lowered while one sounds.
    bool speech = false;

    static void registerType(TypeRegistry& registry);

    void play();
    void stop();
    void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    // The source's clip or one of its one-shots is still sounding.
    bool isPlaying() const;
    // Seconds into the source's own clip; 0 when it is not playing.
    float time() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;

private:
    Audio::Group group() const { return music ? Audio::Group::Music : Audio::Group::Sound; }
    void playOneShotOp(std::shared_ptr<AudioClip> oneShot) { playOneShot(oneShot); }
    bool canPlay(const char* what) const;
    void stopAll(Audio* audio);
    void forgetFinished(Audio& audio);

    struct OneShot {
        VoiceId id;
        float scale;
    };
    VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
    float appliedVolume_ = 1;
    float appliedPitch_ = 1;
    bool appliedMute_ = false;
};

} // namespace engine
