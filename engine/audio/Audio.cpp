/*
 * Keeps a table of voices and works out from the world's unscaled clock alone when each one ends
 * and how far it has got. The backend is told of starts, stops, gains and pitches but is not asked
 * about timing, so silent and audible playback answer alike. A gain combines the voice's own
 * volume with the shared levels, so a change to a shared level is sent again for all voices.
 * Finished voices stay in the table until play() or openDevice() sweeps them out, and queries
 * therefore check the clock as well.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/VoiceRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Frame times add up in floating point; a voice this close to its end is over.
constexpr double EndTolerance = 1e-4;

// std::clamp would let NaN through, so it is turned into silence first.
float level(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

// finished() and setPitch() divide by the result, so it must stay above zero.
float speed(float pitch) {
    return std::isnan(pitch) ? 1.0f : std::clamp(pitch, VoiceRenderer::MinPitch, VoiceRenderer::MaxPitch);
}
} // namespace

// The world's clock is held directly: components still stop their voices while
// the world tears itself down, when the engine no longer hands the world out.
Audio::Audio(Engine& engine)
    : engine_(engine), time_(engine.world().time()), backend_(std::make_unique<SilentAudioBackend>()) {}

Audio::~Audio() = default;

bool Audio::openDevice(std::string& error) {
    if (deviceOpen_) return true;
    auto device = MixerAudioBackend::open(error);
    if (!device) {
        engine_.log().warning("Audio: " + error + "; sounds play silently");
        return false;
    }
    backend_ = std::move(device);
    deviceOpen_ = true;
    // Loops started before the device opened (the music of the first scene)
    // go on to be heard: they start again from the top on the device. Sounds
    // of a set length finish silently where they began.
    dropFinished();
    const double now = clock();
    for (auto& [id, v] : voices_) {
        if (!v.loop || !v.clip) continue;
        v.start = now;
        // The stored record dates from play(), so its time and pitch are brought up to date in a
        // copy.
        PlayRecord record = v.record;
        record.time = now;
        record.pitch = v.pitch;
        backend_->start(id, v.clip, gainOf(v), record);
    }
    return true;
}

void Audio::closeDevice() {
    if (!deviceOpen_) return;
    // The voices stay in the table, so timing goes on and loops can be heard again after a later
    // openDevice().
    backend_ = std::make_unique<SilentAudioBackend>();
    deviceOpen_ = false;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    backend_ = std::move(backend);
    deviceOpen_ = false;
}

void Audio::setListenerVolume(float volume) {
    if (std::isnan(volume)) return;
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
    applyGains();
}

void Audio::setDuck(float level) {
    if (std::isnan(level)) return;
    duck_ = std::clamp(level, 0.0f, 1.0f);
    applyGains();
}

void Audio::setGroupVolume(Group group, float volume) {
    if (std::isnan(volume)) return;
    groupVolume_[index(group)] = std::clamp(volume, 0.0f, 1.0f);
    applyGains();
}

void Audio::applyGains() {
    for (auto& [id, v] : voices_)
        backend_->setGain(id, gainOf(v));
}

double Audio::clock() const {
    return time_.unscaledTime;
}

bool Audio::finished(const Voice& v, double now) const {
    // A clip of 3 s at pitch 2 started at 10 ends at 10 + 3 / 2 = 11.5. Loops never finish by
    // themselves.
    return !v.loop && now + EndTolerance >= v.start + v.length / v.pitch;
}

float Audio::gainOf(const Voice& v) const {
    return v.mute ? 0.0f : v.volume * groupVolume_[index(v.group)] * listenerVolume_ * duck_;
}

void Audio::dropFinished() {
    const double now = clock();
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (finished(it->second, now)) {
            backend_->stop(it->first);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

VoiceId Audio::play(const Request& request) {
    if (!request.clip) return 0;
    dropFinished();
    Voice v;
    v.start = clock();
    v.length = request.clip->length();
    v.loop = request.loop;
    v.volume = level(request.volume);
    v.pitch = speed(request.pitch);
    v.mute = request.mute;
    v.group = request.group;

    PlayRecord record;
    record.clip = request.clip->path();
    record.source = request.source;
    record.oneShot = request.oneShot;
    record.loop = request.loop;
    record.mute = request.mute;
    record.music = request.group == Group::Music;
    record.speech = request.speech;
    record.volume = v.volume;
    record.pitch = v.pitch;
    record.time = v.start;

    // Ids count up from 1, which leaves 0 free to mean no voice.
    const VoiceId id = nextId_++;
    if (v.loop) {
        v.clip = request.clip;
        v.record = record;
    }
    voices_.emplace(id, v);
    backend_->start(id, request.clip, gainOf(v), record);
    return id;
}

void Audio::stop(VoiceId id) {
    // Only an id still in the table reaches the backend, so stopping twice does nothing.
    if (voices_.erase(id)) backend_->stop(id);
}

bool Audio::isPlaying(VoiceId id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && !finished(it->second, clock());
}

float Audio::position(VoiceId id) const {
    auto it = voices_.find(id);
    if (it == voices_.end()) return 0;
    const Voice& v = it->second;
    const double now = clock();
    if (finished(v, now)) return 0;
    double elapsed = (now - v.start) * v.pitch;
    // A loop of 3 s at pitch 2 has moved 4 s after 2 s of real time, which wraps to 1 s. A zero
    // length is left out because fmod by zero gives NaN.
    if (v.loop && v.length > 0) elapsed = std::fmod(elapsed, v.length);
    return static_cast<float>(elapsed);
}

void Audio::setLevel(VoiceId id, float volume, bool mute) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.volume = level(volume);
    it->second.mute = mute;
    backend_->setGain(id, gainOf(it->second));
}

void Audio::setPitch(VoiceId id, float pitch) {
    auto it = voices_.find(id);
    if (it == voices_.end() || std::isnan(pitch)) return;
    Voice& v = it->second;
    const float next = speed(pitch);
    if (next == v.pitch) return;
    // Keep the place in the clip: what has played so far played at the old speed.
    const double now = clock();
    // Moves the start so that the place computed at the new pitch stays the same. Started at 10
    // with pitch 1 and set to 2 at 14, the voice has played 4 s; the start becomes 14 - 4 * 1 / 2
    // = 12, and (14 - 12) * 2 is again 4.
    v.start = now - (now - v.start) * v.pitch / next;
    v.pitch = next;
    backend_->setPitch(id, next);
}

size_t Audio::voiceCount() const {
    const double now = clock();
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(),
                                             [&](const auto& e) { return !finished(e.second, now); }));
}

} // namespace engine
