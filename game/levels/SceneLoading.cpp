/*
 * Loads a scene in the background and, once a frame, turns the load's progress into a bar fill and
 * a percentage text. Run drives the loop, and show writes one frame from a single BarFraction
 * result, so bar and label agree. The flags that limit error messages live in the caller of show
 * and are passed by reference.
 */
#include "game/levels/SceneLoading.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace game {

// 0.45 gives 0.5 and 0.9 gives 1; a progress of 1.0 would give 1.11 and is clamped. NaN is caught
// first because std::clamp would let it through to the rounding in PercentText.
float SceneLoading::BarFraction(float progress) {
    if (std::isnan(progress)) return 0;
    return std::clamp(progress / 0.9f, 0.0f, 1.0f);
}

std::string SceneLoading::PercentText(float fraction) {
    return std::to_string(std::lround(fraction * 100)) + "%";
}

namespace {

// Writes one frame of progress; a missing bar or label is reported once per load.
void show(const engine::Component& owner, float progress, engine::Slider* slider, engine::Text* label,
          bool& barReported, bool& labelReported) {
    float p = SceneLoading::BarFraction(progress);
    if (engine::Image* fill = slider ? slider->layoutFillImage() : nullptr)
        fill->setFillAmount(p);
    else if (!barReported) {
        barReported = true;
        owner.log().error(slider ? "loading bar " + slider->gameObject().path() +
                                       " has no image on the first child of its second child"
                                 : std::string("the loading bar is not set"),
                          &owner.gameObject());
    }
    if (label)
        label->text = SceneLoading::PercentText(p);
    else if (!labelReported) {
        labelReported = true;
        owner.log().error("the loading percentage label is not set", &owner.gameObject());
    }
}

} // namespace

void SceneLoading::ShowProgress(const engine::Component& owner, float progress, engine::Slider* slider,
                                engine::Text* label) {
    // The flags are fresh on each call, so here a missing bar or label is logged every time.
    bool barReported = false, labelReported = false;
    show(owner, progress, slider, label, barReported, labelReported);
}

// The name and the references are taken by value because the routine outlives the call that made
// it. The owner is a plain pointer used again after each wait, so it must live as long as the
// routine.
engine::Routine SceneLoading::Run(engine::Component* owner, std::string scene,
                                  engine::Ref<engine::Slider> slider, engine::Ref<engine::Text> label,
                                  engine::Ref<engine::GameObject> screen,
                                  std::shared_ptr<engine::AsyncOperation>* operation) {
    engine::World& world = owner->world();
    auto op = world.scenes().loadSceneAsync(scene);
    if (operation) *operation = op;
    bool barReported = false, labelReported = false;
    while (!op->isDone()) {
        if (op->failed()) {
            owner->log().error("cannot load scene \"" + scene + "\": " + op->error() +
                                   "; the loading screen is closed",
                               &owner->gameObject());
            if (auto* s = screen.get()) s->setActive(false);
            co_return;
        }
        // The references are resolved anew each frame, as the bar or label may be destroyed
        // between two frames.
        show(*owner, op->progress(), slider.get(), label.get(), barReported, labelReported);
        co_await engine::NextFrame();
    }
}

} // namespace game
