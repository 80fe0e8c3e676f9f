#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

#include <memory>

namespace engine {
class AudioClip;
class TypeRegistry;
} // namespace engine

namespace game {

// Switches the kept music (the object tagged "BGM") to another piece: the
// playing piece fades out, the new one starts from its beginning and fades in,
// so the change never clicks. A trigger volume's enter list calls Play to give
// a part of the world its own music; a scene's start list calls it to set the
// piece of a screen. Playing the piece that already sounds only brings its
// level back to Volume. Switching never unmutes the music: a music object
// muted by the sound button stays muted.
class BGMSwitch : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> Clip;
    float Volume = 1;     // the music's level once faded in
    float FadeTime = 1.5; // real seconds for the whole change, out and in

    void Play();

    void onDisable() override;

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Routine Fade(bool switchClip);
    // Stops a change under way; with `finish`, the music jumps to where the
    // change was going (new piece, full level) instead of staying half faded.
    void cancel(bool finish);
    void startPiece();

    engine::Ref<engine::AudioSource> music_;
    engine::RoutineHandle fade_;
    bool pendingSwitch_ = false; // the new piece has not been started yet
    bool fading_ = false;
};

} // namespace game
