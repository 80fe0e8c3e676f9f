#include "engine/ui/ScreenInsets.h"
#include "engine/ui/UiLayout.h"
#include "tests/engine/ui/UiFixture.h"

namespace uitest {
namespace {

using engine::Vec2;

struct Insets : UiFixture {};

// A strip kept at the top (a banner) moves the canvases below it: a top-anchored button stands under
// the strip and takes the taps there, a bottom-anchored one keeps clear of the bottom strip, and the
// canvas that draws the strips keeps the whole screen.
TEST_F(Insets, CanvasesAreLaidOutBetweenTheStripsButTheOneOverThem) {
    const Vec2 screen{1920, 1080};
    events.setScreenSize(screen);
    int topClicks = 0, bottomClicks = 0;
    engine::Button* top = button("Pause", canvas, 20, 20, 100, 100, topClicks);
    engine::GameObject* bottom = world.createObject("Skip", canvas);
    auto* rt = bottom->addComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 1};
    rt->pivot = {1, 1};
    rt->anchoredPosition = {-20, -20};
    rt->sizeDelta = {200, 70};
    bottom->addComponent<engine::Image>();
    bottom->addComponent<engine::Button>()->onClick.addListener([&] { ++bottomClicks; });
    engine::GameObject* overlay = makeCanvas("Overlay", 100);
    overlay->getComponent<engine::Canvas>()->overInsets = true;
    engine::GameObject* strip = box("Banner", overlay, 0, 0, 1920, 150);

    auto& insets = engine.get<engine::ScreenInsets>();
    insets.top = 150;
    insets.bottom = 100;
    EXPECT_EQ(170, engine::UiLayout::elementOf(top->gameObject(), screen)->rect.y);
    EXPECT_EQ(1080 - 100 - 20 - 70, engine::UiLayout::elementOf(*bottom, screen)->rect.y);
    EXPECT_EQ(0, engine::UiLayout::elementOf(*strip, screen)->rect.y);
    click({60, 60}); // the strip's place: the banner, not the button
    EXPECT_EQ(0, topClicks);
    click({60, 210});
    EXPECT_EQ(1, topClicks);
    click({1800, 950});
    EXPECT_EQ(1, bottomClicks);

    // Strips scale with the screen as a canvas of their reference resolution does, and never take
    // more than the screen.
    float t = 0, b = 0;
    insets.pixels({1280, 720}, t, b);
    EXPECT_FLOAT_EQ(100, t);
    insets.top = 5000;
    insets.pixels({1280, 720}, t, b);
    EXPECT_FLOAT_EQ(720, t);
    EXPECT_FLOAT_EQ(0, b);
}

} // namespace
} // namespace uitest
