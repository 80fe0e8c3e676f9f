/*
 * Paints a small canvas through the real renderer, saves it as a PNG and compares single pixels of
 * the decoded file. The fixture opens the window and then the renderer, and skips the test where
 * no display or window is to be had. Boxes are placed in canvas units and checked in window
 * pixels, which are half as large in number.
 */
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiPainter.h"
#include "tests/engine/render/RenderTempDir.h"
#include "tests/engine/ui/UiFixture.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace uitest {
namespace {

// Reads a PNG through libpng, apart from the renderer that wrote it.
std::vector<std::uint8_t> readRgb(const std::filesystem::path& path, int& width) {
    // libpng's simplified reader wants the struct zeroed and its version set before the first
    // call. The format is chosen after the header is read and before the size is computed, because
    // the size depends on it.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<std::uint8_t> rgb;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return rgb;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, which the pixel lookup in the test relies on.
    // A failed read gives an empty vector.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) rgb.clear();
    width = static_cast<int>(image.width);
    return rgb;
}

struct UiPainterScreenshot : UiFixture {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run to draw";
        std::string error;
        window = engine::Window::create({320, 240, "ui test", false, false, true}, error);
        if (!window) GTEST_SKIP() << "no window: " << error;
        renderer = engine::Renderer::create(error);
        ASSERT_TRUE(renderer) << error;
    }
    // Also runs after a skipped SetUp, when either pointer may be null; reset accepts that. The
    // renderer goes before the window it was created after.
    void TearDown() override {
        renderer.reset();
        window.reset();
    }
};

TEST_F(UiPainterScreenshot, DrawsImagesScaledFadedAndFilled) {
    // Laid out at 640x480 and drawn at 320x240: everything lands at half size.
    canvas->getComponent<engine::Canvas>()->referenceResolution = {640, 480};
    box("Red", canvas, 40, 40, 200, 100)->getComponent<engine::Image>()->color = {1, 0, 0, 1};
    // Lands on x 150..250 and y 20..70 in the picture, so the sample at (200, 45) is well inside.
    engine::GameObject* faded = box("Faded", canvas, 300, 40, 200, 100);
    faded->getComponent<engine::Image>()->color = {1, 1, 1, 1};
    faded->addComponent<engine::CanvasGroup>()->alpha = 0.5f;
    auto* bar = box("Bar", canvas, 40, 300, 400, 100)->getComponent<engine::Image>();
    bar->color = {0, 1, 0, 1};
    bar->fillMethod = engine::FillMethod::Horizontal;
    // The bar is drawn at x 20..220 and y 150..200; half of its 200 pixels ends the fill at x 120.
    bar->setFillAmount(0.5f);

    renderer->beginFrame(window->size(), {0, 0, 0, 1});
    engine::UiPainter::paint(*renderer, world, window->size());
    engine::render_test::RenderTempDir dir;
    std::string error;
    ASSERT_TRUE(renderer->saveScreenshot(dir / "ui.png", error)) << error;
    int width = 0;
    auto rgb = readRgb(dir / "ui.png", width);
    // Stops here on a failed read, since the lookup below indexes without a bounds check.
    ASSERT_FALSE(rgb.empty());
    auto at = [&](int x, int y) {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return std::vector<int>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    EXPECT_EQ((std::vector<int>{255, 0, 0}), at(60, 45)); // inside the red box (20..120, 20..70)
    EXPECT_EQ((std::vector<int>{0, 0, 0}), at(130, 45));  // right of it
    auto grey = at(200, 45);                              // white at half opacity over black
    // 255 * 0.5 is about 128; the margin of 3 allows for rounding in blending.
    EXPECT_NEAR(128, grey[0], 3);
    EXPECT_EQ((std::vector<int>{0, 255, 0}), at(100, 175)); // filled half of the bar (20..120)
    EXPECT_EQ((std::vector<int>{0, 0, 0}), at(180, 175));   // empty half
}

} // namespace
} // namespace uitest
