/*
 * Tests the screen fade: a layer whose opacity moves to opaque or clear over game time, blocks
 * taps while it runs, holds the HUD's focus and raises an event when it ends. Each test starts a
 * fade, runs frames up to chosen moments and compares the layer's opacity, the focus flag and the
 * recorded end times. The speed argument is opacity per second, so speed 1 crosses the full range
 * in one second and speed 2 in half a second.
 */
#include "tests/game/core/GameSceneFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/levels/Fading.h"

#include <functional>

using namespace engine;
using namespace game;

namespace {

struct FadingTest : gametest::GameSceneFixture {
    Fading* fading = nullptr;
    CanvasGroup* layer = nullptr;
    std::vector<double> ends; // game time of every OnFadeEnd

    // The layer starts clear, not blocking and switched off, so whatever a test later finds
    // visible or blocking was caused by the fade.
    void SetUp() override {
        build();
        GameObject* object = world.createObject("Fader");
        fading = object->addComponent<Fading>();
        GameObject* layerObject = world.createObject("Layer", object);
        layer = layerObject->addComponent<CanvasGroup>();
        layer->alpha = 0;
        layer->blocksRaycasts = false;
        layerObject->setActive(false);
        fading->Fader = layer;
        fading->OnFadeEnd.addListener([this] { ends.push_back(world.time().time); });
    }
    double now() const { return world.time().time; }
};

// One step of game time, used as slack: a fade can only end on a frame, so end times are checked
// to within a few frames.
constexpr double frame = 1.0 / 60;

TEST_F(FadingTest, FadeOutOnLoadOpensOpaqueHoldsASecondThenClears) {
    fading->FadeOutOnLoad = true;
    frames(1);
    EXPECT_EQ(1, layer->alpha);
    EXPECT_TRUE(layer->blocksRaycasts);
    EXPECT_TRUE(layer->gameObject().activeSelf());
    EXPECT_TRUE(hud->isFocus);

    until(1.0);
    EXPECT_EQ(1, layer->alpha) << "still holding";
    // One second of holding and then one of clearing: half gone at 1.5 s and finished at 2.0 s.
    until(1.5);
    EXPECT_NEAR(0.5, layer->alpha, 0.05);
    until(2.0 + 3 * frame);
    EXPECT_EQ(0, layer->alpha);
    EXPECT_FALSE(layer->blocksRaycasts);
    EXPECT_FALSE(hud->isFocus);
    EXPECT_TRUE(input->CanControl);
    ASSERT_EQ(1u, ends.size());
    EXPECT_NEAR(2.0, ends[0], 3 * frame);
    // Two more seconds show that the end is raised once and not again on later frames.
    until(4);
    EXPECT_EQ(1u, ends.size());
}

TEST_F(FadingTest, FadeToOpaqueAndBack) {
    frames(1);
    double start = now();
    // Timeline from the call: opaque after 1 s, when the first end is raised; the second half
    // starts at 3 s, holds opaque until 4 s and is clear at 5 s, when the second end is raised.
    fading->fade(3);
    EXPECT_EQ(0, layer->alpha);
    EXPECT_TRUE(hud->isFocus);

    until(start + 1.0 + 3 * frame);
    EXPECT_EQ(1, layer->alpha);
    ASSERT_EQ(1u, ends.size());
    EXPECT_NEAR(start + 1.0, ends[0], 3 * frame);
    EXPECT_FALSE(hud->isFocus) << "input is back between the halves";
    EXPECT_FALSE(layer->blocksRaycasts);

    until(start + 3.0 + 2 * frame);
    EXPECT_TRUE(hud->isFocus) << "second half started";
    EXPECT_TRUE(layer->blocksRaycasts);
    until(start + 3.95);
    EXPECT_EQ(1, layer->alpha) << "held opaque for one second";
    until(start + 4.5);
    EXPECT_NEAR(0.5, layer->alpha, 0.05);

    until(start + 5.0 + 3 * frame);
    EXPECT_EQ(0, layer->alpha);
    ASSERT_EQ(2u, ends.size());
    EXPECT_NEAR(start + 5.0, ends[1], 3 * frame);
    EXPECT_FALSE(hud->isFocus);
}

TEST_F(FadingTest, DoFadingCancelsTheRestOfAFadeSequence) {
    frames(1);
    fading->fade(3);
    until(0.5);
    fading->DoFading(FadingMode::FadeIn, 2, 0, true);
    // The cancelled sequence would have been clear again soon after 5 s, so an opaque layer at 6 s
    // shows it is gone. The single end belongs to the new fade; the interrupted one raises none.
    until(6);
    EXPECT_EQ(1, layer->alpha) << "the sequence's second half never ran";
    EXPECT_EQ(1u, ends.size());
}

TEST_F(FadingTest, FocusUIFalseLeavesTheHudFocused) {
    frames(1);
    fading->DoFading(FadingMode::FadeOut, 2, 0, false);
    until(1);
    EXPECT_EQ(0, layer->alpha);
    EXPECT_EQ(1u, ends.size());
    // With false as the last argument the fade ends without giving focus back, so control stays
    // off until something else releases it.
    EXPECT_TRUE(hud->isFocus);
    EXPECT_FALSE(input->CanControl);
}

TEST_F(FadingTest, NoTargetIsReachedAtSpeedZeroOrTimeScaleZero) {
    frames(1);
    fading->DoFading(FadingMode::FadeIn, 0, 0, true);
    // At speed 0 the opacity has no way to move, but the fade still counts as running: the layer
    // blocks taps and no end is raised.
    until(2);
    EXPECT_EQ(0, layer->alpha);
    EXPECT_TRUE(layer->blocksRaycasts);

    world.time().timeScale = 0;
    fading->DoFading(FadingMode::FadeIn, 1, 0, true);
    frames(120);
    EXPECT_EQ(0, layer->alpha);
    world.time().timeScale = 1;
    // Time runs again and the waiting fade picks up where it stood. It needs 60 frames at speed 1,
    // and 70 leave a margin.
    frames(70);
    EXPECT_EQ(1, layer->alpha);
    EXPECT_EQ(1u, ends.size());
}

// The end of a fade hands the HUD back only when the fade's own focus is
// still what holds it; a cutscene or dialogue that asked for focus keeps it.
TEST_F(FadingTest, AFadeEndingReleasesOnlyTheFocusItStarted) {
    struct Case {
        const char* what;
        // The before step runs ahead of the fade and the during step ten frames into it, while the
        // layer is still clearing.
        std::function<void()> before, during;
        bool focusedAfter;
    };
    const Case cases[] = {
        {"nobody else", [] {}, [] {}, false},
        {"a cutscene began during the fade", [] {}, [this] { hud->StoryFocus(true); }, true},
        {"a dialogue held focus before the fade", [this] { hud->Focus(true); }, [] {}, true},
        {"another focus came and went during the fade", [] {},
         [this] {
             hud->Focus(true);
             hud->Focus(false);
         },
         false},
    };
    frames(1);
    for (const Case& c : cases) {
        // Drops any focus the previous case left on the HUD, since two of the cases end with it
        // held.
        hud->Focus(false);
        c.before();
        fading->DoFading(FadingMode::FadeOut, 2, 0, true);
        frames(10);
        EXPECT_TRUE(hud->isFocus) << c.what;
        c.during();
        // A fade at speed 2 takes half a second. Ten frames have passed already, so another 0.6 s
        // lies safely beyond the end.
        until(now() + 0.6);
        EXPECT_EQ(0, layer->alpha) << c.what;
        EXPECT_EQ(c.focusedAfter, hud->isFocus) << c.what;
        EXPECT_EQ(!c.focusedAfter, input->CanControl) << c.what;
    }
}

TEST_F(FadingTest, SelfInitialisingFaderOpensAtItsOwnStart) {
    // Created detached so that the fields are set before the object joins the world, as they would
    // be for one loaded from a scene. The fader must then open without the game manager's list.
    GameObject* object = world.createDetached("SelfFader");
    auto* self = object->addComponent<Fading>();
    self->InitFromGameManager = false;
    self->FadeOutOnLoad = true;
    self->Fader = layer;
    world.addLoaded({object});
    frames(1);
    EXPECT_EQ(1, layer->alpha);
    EXPECT_TRUE(layer->blocksRaycasts);
}

} // namespace
