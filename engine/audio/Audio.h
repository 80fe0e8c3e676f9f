#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/PlayRecord.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioClip;
class Engine;
struct Time;

// The engine's sound facility. It starts silent (nothing is heard, every play
// is recorded) and plays on the sound device once openDevice() succeeds.
// Voices are timed on real (unscaled) time, so pausing the game does not hold
// sounds: a voice is playing until its clip's length has passed, or until it
// is stopped when it loops.
class Audio {
public:
    // What a voice belongs to, for the player's volume of each: music, or every other sound.
    enum class Group { Sound, Music };

    // What to play and how loud; volume is clamped to 0..1.
    struct Request {
        std::shared_ptr<AudioClip> clip;
        std::string source; // path of the playing object, for the record
        float volume = 1;
        bool mute = false;
        bool loop = false;
        bool oneShot = false;
        Group group = Group::Sound;
        float pitch = 1;     // playback speed, clamped to 0.1..4
        bool speech = false; // a spoken line: the music is lowered while it sounds
    };

    explicit Audio(Engine& engine);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Switches to the sound device. When there is none, one line goes to the
    // log, `error` says why and audio stays silent. Looping voices already
    // running move to the device, starting their clip again; the others keep
    // their timing and finish unheard.
    bool openDevice(std::string& error);
    // Back to silent.
    void closeDevice();
    bool deviceOpen() const { return deviceOpen_; }
    const char* backendName() const { return backend_->name(); }
    // Replaces the backend (a test double, say).
    void setBackend(std::unique_ptr<AudioBackend> backend);

    // Level of everything heard, 0..1; values outside are clamped, NaN is ignored.
    void setListenerVolume(float volume);
    float listenerVolume() const { return listenerVolume_; }
    // A second level over everything heard, kept apart from the listener volume the
    // player sets: lowered while the game is paused under a menu or an ad.
    void setDuck(float level);
    float duck() const { return duck_; }
    // The player's volume of one group, 0..1 (clamped, NaN ignored), over the listener volume.
    void setGroupVolume(Group group, float volume);
    float groupVolume(Group group) const { return groupVolume_[index(group)]; }

    // Starts a voice; 0 when there is no clip.
    VoiceId play(const Request& request);
    void stop(VoiceId id);
    bool isPlaying(VoiceId id) const;
    // Seconds into the clip (wrapping when looping); 0 when not playing.
    float position(VoiceId id) const;
    void setLevel(VoiceId id, float volume, bool mute);
    // Playback speed of a playing voice (clamped to 0.1..4, NaN ignored): its pitch and
    // how fast it moves through its clip, so a sound at 2 ends in half its length.
    void setPitch(VoiceId id, float pitch);
    // Voices the backend mixes (0 while silent).
    size_t voicesSounding() const { return backend_->voicesSounding(); }
    // Voices still sounding.
    size_t voiceCount() const;

    // Real seconds since the world started: the clock voices run on.
    double clock() const;

    const std::deque<PlayRecord>& played() const { return backend_->played(); }
    void clearPlayed() { backend_->clearPlayed(); }

private:
    struct Voice {
        // When the clip's first frame played, at the voice's present pitch.
        double start = 0;
        double length = 0;
        bool loop = false;
        float volume = 1;
        float pitch = 1;
        bool mute = false;
        Group group = Group::Sound;
        // Kept for looping voices, which move to the device when it opens.
        std::shared_ptr<AudioClip> clip;
        PlayRecord record;
    };
    bool finished(const Voice& v, double now) const;
    float gainOf(const Voice& v) const;
    void dropFinished();
    void applyGains();
    static size_t index(Group group) { return group == Group::Music ? 1 : 0; }

    Engine& engine_;
    const Time& time_;
    std::unique_ptr<AudioBackend> backend_;
    bool deviceOpen_ = false;
    float listenerVolume_ = 1;
    float duck_ = 1;
    float groupVolume_[2] = {1, 1};
    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId nextId_ = 1;
};

} // namespace engine
