#include "game/toolkit/BGMSwitch.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace game {

void BGMSwitch::Play() {
    engine::GameObject* object = world().findWithTag("BGM");
    auto* source = object ? object->getComponent<engine::AudioSource>() : nullptr;
    if (!source) {
        log().info("BGMSwitch: no music object tagged \"BGM\" with an AudioSource", &gameObject());
        return;
    }
    if (!Clip) {
        log().warning("BGMSwitch: no Clip to play on " + gameObject().path(), &gameObject());
        return;
    }
    // Only one change at a time: another switch's fade stops where it is and
    // this one carries on from the level the music has now.
    for (BGMSwitch* other : world().findAll<BGMSwitch>())
        if (other != this) other->cancel(false);
    cancel(false);
    music_ = engine::Ref<engine::AudioSource>(source);
    bool same = source->clip == Clip && source->isPlaying();
    pendingSwitch_ = !same;
    fading_ = true;
    fade_ = startRoutine(Fade(!same));
}

engine::Routine BGMSwitch::Fade(bool switchClip) {
    // Each half of the change takes half of FadeTime, whatever the levels.
    const float half = std::max(FadeTime * 0.5f, 1e-3f);
    if (switchClip) {
        const float outRate = std::max(music_->volume, 0.0f) / half;
        while (music_ && music_->isPlaying() && music_->volume > 0) {
            music_->volume =
                engine::mathf::moveTowards(music_->volume, 0, outRate * world().time().unscaledDeltaTime);
            co_await engine::NextFrame();
        }
        if (!music_) co_return;
        startPiece();
    }
    const float inRate = std::max(std::fabs(Volume - music_->volume), 1e-3f) / half;
    while (music_ && music_->volume != Volume) {
        music_->volume =
            engine::mathf::moveTowards(music_->volume, Volume, inRate * world().time().unscaledDeltaTime);
        co_await engine::NextFrame();
    }
    fading_ = false;
}

void BGMSwitch::startPiece() {
    pendingSwitch_ = false;
    music_->volume = 0;
    music_->clip = Clip;
    music_->play();
    log().info("music: " + Clip->path());
}

void BGMSwitch::cancel(bool finish) {
    if (!fading_) return;
    stopRoutine(fade_);
    fading_ = false;
    if (finish && music_) {
        if (pendingSwitch_) startPiece();
        music_->volume = Volume;
    }
    pendingSwitch_ = false;
}

void BGMSwitch::onDisable() {
    // A scene load in the middle of a change must not leave the music silent.
    cancel(true);
}

void BGMSwitch::registerType(engine::TypeRegistry& registry) {
    registry.add<BGMSwitch>("BGMSwitch")
        .field("Clip", &BGMSwitch::Clip)
        .field("Volume", &BGMSwitch::Volume)
        .field("FadeTime", &BGMSwitch::FadeTime)
        .op("Play", &BGMSwitch::Play);
}

} // namespace game
