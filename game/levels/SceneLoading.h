#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string>

namespace engine {
class AsyncOperation;
class Component;
class GameObject;
class Slider;
class Text;
} // namespace engine

namespace game {

// The loading screen shared by the HUD, the main menu and the level selection:
// an asynchronous scene load by name whose progress fills the slider's bar and
// writes the percentage.
class SceneLoading {
public:
    // The load's progress (0 .. 0.9 while building) as a fraction of the bar.
    static float BarFraction(float progress);
    // "50%" for a fraction of 0.5: whole percent, halves rounded away from zero.
    static std::string PercentText(float fraction);
    // Fills the bar (the image on the first child of the slider's second child)
    // and writes the percentage; a missing bar or label is reported and skipped.
    static void ShowProgress(const engine::Component& owner, float progress, engine::Slider* slider,
                             engine::Text* label);

    // Starts loading `scene` and shows its progress every frame until it is done.
    // A name that names no scene is reported and `screen` is hidden again, so the
    // player is not left in front of a loading screen that never ends. The
    // operation is stored in `operation` when given.
    static engine::Routine Run(engine::Component* owner, std::string scene,
                               engine::Ref<engine::Slider> slider, engine::Ref<engine::Text> label,
                               engine::Ref<engine::GameObject> screen,
                               std::shared_ptr<engine::AsyncOperation>* operation);
};

} // namespace game
