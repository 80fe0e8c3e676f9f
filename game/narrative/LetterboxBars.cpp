/*
 * Slides two bars between their rest positions and a hidden offset, driven by the single value
 * Shown. Play picks the target and starts Slide, which moves Shown a little each frame; place then
 * turns Shown into positions and active flags for both bars.
 */
#include "game/narrative/LetterboxBars.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

// How far a hidden bar sits from its rest position: its height, toward the
// screen edge its anchors are closer to (y grows downward).
engine::Vec2 hiddenOffset(const engine::RectTransform& bar) {
    // A bar 100 high anchored at y = 0 hides at -100, one anchored at 1 hides at +100; an anchor
    // of exactly 0.5 counts as the lower side.
    float anchor = (bar.anchorMin.y + bar.anchorMax.y) / 2;
    float away = anchor < 0.5f ? -1.0f : 1.0f;
    return {0, away * bar.sizeDelta.y};
}

} // namespace

void LetterboxBars::registerType(engine::TypeRegistry& r) {
    r.add<LetterboxBars>("LetterboxBars")
        .field("UpperBar", &LetterboxBars::UpperBar)
        .field("LowerBar", &LetterboxBars::LowerBar)
        .field("SlideTime", &LetterboxBars::SlideTime)
        .field("Shown", &LetterboxBars::Shown)
        .op<std::string>("Play", &LetterboxBars::Play);
}

void LetterboxBars::awake() {
    // Rest positions must be read before place() runs, since it moves the bars away from them.
    if (auto* bar = UpperBar.get()) upperRest_ = bar->anchoredPosition;
    if (auto* bar = LowerBar.get()) lowerRest_ = bar->anchoredPosition;
    place();
}

void LetterboxBars::onDisable() {
    // A routine stopped with the object would leave the bars half way: land
    // them where they were heading.
    if (!sliding_) return;
    sliding_ = false;
    Shown = target_;
    place();
}

void LetterboxBars::Play(std::string state) {
    float target;
    if (state == "CinematicBarsIn")
        target = 1;
    else if (state == "CinematicBarsOut")
        target = 0;
    else {
        log().error("LetterboxBars: no state \"" + state + "\" on " + gameObject().path() +
                        " (it plays \"CinematicBarsIn\" and \"CinematicBarsOut\")",
                    &gameObject());
        return;
    }
    stopAllRoutines();
    target_ = target;
    if (!gameObject().activeInHierarchy()) {
        Shown = target;
        place();
        return;
    }
    // Set before the routine starts, because Slide clears it on finishing.
    sliding_ = true;
    startRoutine(Slide(target));
}

engine::Routine LetterboxBars::Slide(float target) {
    while (!engine::mathf::approximately(Shown, target)) {
        // With SlideTime 0.5 a frame of 0.1 s moves Shown by 0.2; a SlideTime of zero or less
        // covers the whole way in one step.
        float step = SlideTime > 0 ? world().time().deltaTime / SlideTime : 1.0f;
        Shown = engine::mathf::moveTowards(Shown, target, step);
        place();
        co_await engine::NextFrame();
    }
    // Removes the remainder the approximate test lets through; on the way out Shown must be
    // exactly 0 for place() to switch the bars off.
    Shown = target;
    place();
    sliding_ = false;
}

void LetterboxBars::place() {
    float hidden = 1 - engine::mathf::clamp01(Shown);
    auto put = [&](engine::RectTransform* bar, engine::Vec2 rest) {
        if (!bar) return;
        // At Shown = 0.25 a bar 100 high sits 75 from its rest position.
        bar->anchoredPosition = rest + hiddenOffset(*bar) * hidden;
        bar->gameObject().setActive(Shown > 0);
    };
    put(UpperBar.get(), upperRest_);
    put(LowerBar.get(), lowerRest_);
}

} // namespace game
