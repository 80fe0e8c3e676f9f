#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vec2.h"

#include <string>

namespace engine {
class RectTransform;
class TypeRegistry;
} // namespace engine

namespace game {

// The letterbox bars of cutscenes. Each bar rests where the layout puts it;
// hidden, it sits its own height further toward the screen edge it is
// anchored to, switched off. Play("CinematicBarsIn") slides both in over
// SlideTime seconds of game time and Play("CinematicBarsOut") slides them out
// again, from wherever they are, so a skip can start the way out at once.
class LetterboxBars : public engine::Component {
public:
    engine::Ref<engine::RectTransform> UpperBar;
    engine::Ref<engine::RectTransform> LowerBar;
    float SlideTime = 0.5f;

    // Run-time state: 0 hidden, 1 fully in.
    float Shown = 0;

    // "CinematicBarsIn" or "CinematicBarsOut"; another name is logged and ignored.
    void Play(std::string state);

    void awake() override;
    void onDisable() override;

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Routine Slide(float target);
    void place();

    engine::Vec2 upperRest_, lowerRest_;
    bool sliding_ = false;
    float target_ = 0;
};

} // namespace game
