/*
 * These tests open real windows through SDL and check both the failures and the working path.
 * Creation returns an empty result and fills in an error text when it cannot succeed. Drawing is
 * checked by saving a frame as a PNG and reading its pixels back, and event polling by pushing a
 * quit into SDL's own queue. Tests that need a driver or display the machine may lack skip
 * themselves.
 */
#include "engine/platform/Window.h"
#include "tests/support/ScopedEnv.h"

#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"

#include "tests/engine/render/RenderTempDir.h"

#include <SDL_events.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace engine {
namespace {

using ScopedEnv = ::test_support::ScopedEnv;

TEST(WindowTest, NoDisplayIsAnErrorNotAWindowNobodySees) {
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
        driver("SDL_VIDEODRIVER", nullptr);
    std::string error;
    auto window = Window::create({320, 240, "no display", false, false, true}, error);
    if (window) {
        // Only a machine with a real console (KMS/DRM) may still open one.
        EXPECT_NE(window->videoDriver(), "offscreen");
        // Both drivers run without showing anything, so falling back to one would hide the missing
        // display from the user.
        EXPECT_NE(window->videoDriver(), "dummy");
        return;
    }
    EXPECT_NE(error.find("cannot"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
}

TEST(WindowTest, BadSizeIsAnError) {
    std::string error;
    // Only the width is wrong, but the message gives the full size as it was asked for.
    EXPECT_FALSE(Window::create({0, 240, "bad", false, false, true}, error));
    EXPECT_EQ(error, "cannot open a window of 0x240 pixels");
}

// SDL's offscreen driver, when asked for by name, draws without any display.
TEST(WindowTest, OffscreenDriverByNameDrawsHeadless) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    std::string error;
    auto window = Window::create({64, 48, "offscreen", false, false, true}, error);
    if (!window) GTEST_SKIP() << "offscreen driver unavailable: " << error;
    EXPECT_EQ(window->videoDriver(), "offscreen");
    auto renderer = Renderer::create(error);
    ASSERT_TRUE(renderer) << error;
    renderer->beginFrame(window->size(), {0, 0, 1, 1});
    renderer->beginUi();
    // The frame is cleared to blue and its left half, x from 0 to 31, is painted red. Column 10
    // must therefore be red and column 50 still blue.
    renderer->fillRect({0, 0, 32, 48}, {1, 0, 0, 1});
    render_test::RenderTempDir dir;
    ASSERT_TRUE(renderer->saveScreenshot(dir / "headless.png", error)) << error;
    window->present();
    PngImage shot;
    ASSERT_TRUE(PngFile::read(dir / "headless.png", shot, error)) << error;
    ASSERT_EQ(shot.width, 64);
    auto pixel = [&](int x, int y) {
        // Pixels are stored row by row with four bytes each, so (10, 10) starts at (10 * 64 + 10)
        // * 4 = 2600.
        return &shot.rgba[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4];
    };
    EXPECT_EQ(pixel(10, 10)[0], 255);
    EXPECT_EQ(pixel(10, 10)[2], 0);
    EXPECT_EQ(pixel(50, 10)[0], 0);
    EXPECT_EQ(pixel(50, 10)[2], 255);
}

TEST(WindowTest, PollEventsDeliversQuitAndThenReportsIt) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    std::string error;
    auto window = Window::create({64, 48, "events", false, false, true}, error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    std::vector<WindowEvent> events;
    EXPECT_TRUE(window->pollEvents(events));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL returns 1 when the event was queued, and 0 when a filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    // The call that returns false still fills the list, so a caller can handle the events that
    // came with the quit.
    EXPECT_FALSE(window->pollEvents(events));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, WindowEvent::Type::Quit);
    EXPECT_FALSE(window->pollEvents(events)) << "quit stays requested";
    EXPECT_TRUE(events.empty()) << "each call replaces the list";
}

} // namespace
} // namespace engine
