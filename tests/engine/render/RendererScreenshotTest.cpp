#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include "RenderTempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

struct Pixel {
    int r, g, b;
};

// Reads a PNG straight through libpng, independent of the code under test.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;

    bool read(const std::filesystem::path& path) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
        image.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
        width = static_cast<int>(image.width);
        height = static_cast<int>(image.height);
        return true;
    }
    Pixel at(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

::testing::AssertionResult near(Pixel p, Pixel expected, int x, int y, int tolerance = 3) {
    if (std::abs(p.r - expected.r) <= tolerance && std::abs(p.g - expected.g) <= tolerance &&
        std::abs(p.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << p.r << "," << p.g << "," << p.b << ", expected "
           << expected.r << "," << expected.g << "," << expected.b;
}

TEST(RendererTest, CreateWithoutAContextFailsCleanly) {
    std::string error;
    EXPECT_FALSE(Renderer::create(error));
    EXPECT_NE(error.find("no OpenGL context"), std::string::npos) << error;
}

class RendererScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run to draw";
        std::string error;
        window_ = Window::create({320, 240, "render test", false, false, true}, error);
        if (!window_) GTEST_SKIP() << "no window: " << error;
        renderer_ = Renderer::create(error);
        ASSERT_TRUE(renderer_) << error;
        ASSERT_EQ(window_->size(), (Vec2{320, 240}));
    }
    void TearDown() override {
        renderer_.reset();
        window_.reset();
    }

    void drawScene() {
        renderer_->beginFrame(window_->size(), {0.1f, 0.2f, 0.4f, 1});
        // Camera 4 units behind the origin looking along +z; light travels the same way,
        // so the face towards the camera is fully lit.
        renderer_->setCamera(Mat4::view({0, 0, -4}, Quat::identity()),
                             Mat4::perspective(60, 320.0f / 240, 0.1f, 100), {0, 0, 1});
        renderer_->drawMesh(box_, Mat4::trs({}, Quat::identity(), {1.2f, 1.2f, 1.2f}), {1, 0, 0, 1});

        renderer_->beginUi();
        renderer_->fillRect({10, 10, 60, 40}, {0, 1, 0, 1});
        renderer_->drawImage({240, 10, 60, 40}, white_.get(), {0, 0, 1, 1}, 0.5f, FillMethod::Horizontal);
        renderer_->setClip(Rect{10, 180, 30, 30});
        renderer_->fillRect({0, 160, 100, 80}, {1, 1, 0, 1});
        renderer_->setClip(std::nullopt);
        renderer_->drawText({120, 180, 190, 50}, "Hi <b>there</b>", 24, Color::white());
        renderer_->endFrame();
    }

    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    Mesh box_ = Mesh::box();
    std::shared_ptr<Texture> white_ = Texture::solid(Color::white());
};

TEST_F(RendererScreenshotTest, DrawsWorldAndUiWithATopLeftOrigin) {
    render_test::RenderTempDir dir;
    drawScene();
    std::string error;
    auto path = dir / "frame.png";
    ASSERT_TRUE(renderer_->saveScreenshot(path, error)) << error;
    window_->present();
    if (const char* keep = std::getenv("GAME_TEST_ARTIFACTS"))
        std::filesystem::copy_file(path, std::filesystem::path(keep) / "render-screenshot.png",
                                   std::filesystem::copy_options::overwrite_existing);

    Screenshot shot;
    ASSERT_TRUE(shot.read(path));
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 240);

    const Pixel background{26, 51, 102};
    for (auto [x, y] : {std::pair{300, 120}, std::pair{20, 120}, std::pair{5, 235}, std::pair{160, 5}})
        EXPECT_TRUE(near(shot.at(x, y), background, x, y));

    Pixel centre = shot.at(160, 120);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(centre.b, 40);

    // The green rect sits at the top left: a flipped screenshot would put it at the bottom.
    EXPECT_TRUE(near(shot.at(40, 30), {0, 255, 0}, 40, 30));
    EXPECT_TRUE(near(shot.at(40, 210), background, 40, 210) || shot.at(40, 210).g < 200);

    // Half-filled bar: left half drawn, right half untouched.
    EXPECT_TRUE(near(shot.at(255, 30), {0, 0, 255}, 255, 30));
    EXPECT_TRUE(near(shot.at(290, 30), background, 290, 30));

    // The clip keeps the big yellow fill to its 30x30 box.
    EXPECT_TRUE(near(shot.at(25, 195), {255, 255, 0}, 25, 195));
    EXPECT_TRUE(near(shot.at(60, 195), background, 60, 195));
    EXPECT_TRUE(near(shot.at(25, 170), background, 25, 170));
    EXPECT_TRUE(near(shot.at(25, 225), background, 25, 225));

    int textPixels = 0;
    for (int y = 180; y < 230; ++y)
        for (int x = 120; x < 310; ++x) {
            Pixel p = shot.at(x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++textPixels;
        }
    EXPECT_GT(textPixels, 60) << "the text should leave white glyph pixels";
}

TEST_F(RendererScreenshotTest, SteadyFramesReuseTextLayoutsAndImages) {
    drawScene();
    EXPECT_GT(renderer_->stats().textRasterized, 0);
    EXPECT_EQ(renderer_->stats().textLayouts, 1);
    size_t cached = renderer_->stats().textCacheSize;
    window_->present();
    for (int frame = 0; frame < 3; ++frame) {
        drawScene();
        EXPECT_EQ(renderer_->stats().textRasterized, 0) << "frame " << frame;
        EXPECT_EQ(renderer_->stats().textLayouts, 0) << "frame " << frame;
        EXPECT_EQ(renderer_->stats().textCacheSize, cached);
        EXPECT_EQ(renderer_->stats().drawCalls, 6);
        window_->present();
    }
}

// A negative scale turns the winding around; culling the wrong side would show the
// box's far inside face, which faces away from the light and gets only ambient light.
TEST_F(RendererScreenshotTest, MirroredModelsStillShowTheirOutside) {
    render_test::RenderTempDir dir;
    renderer_->beginFrame(window_->size(), {0, 0, 0, 1});
    renderer_->setCamera(Mat4::view({0, 0, -4}, Quat::identity()),
                         Mat4::perspective(60, 320.0f / 240, 0.1f, 100), {0, 0, 1});
    renderer_->drawMesh(box_, Mat4::trs({-1, 0, 0}, Quat::identity(), {-1, 1, 1}), {1, 0, 0, 1});
    renderer_->drawMesh(box_, Mat4::trs({1, 0, 0}, Quat::identity(), {1, 1, 1}), {1, 0, 0, 1});
    std::string error;
    ASSERT_TRUE(renderer_->saveScreenshot(dir / "mirror.png", error)) << error;
    Screenshot shot;
    ASSERT_TRUE(shot.read(dir / "mirror.png"));
    int litColumns = 0;
    for (int x = 0; x < 320; ++x)
        if (shot.at(x, 120).r > 200) ++litColumns;
    EXPECT_GT(litColumns, 60) << "both boxes should show a fully lit front face";
    for (int x : {100, 220})
        EXPECT_GT(shot.at(x, 120).r, 200) << "box at column " << x;
}

TEST_F(RendererScreenshotTest, ScreenshotToABadPathReportsIt) {
    drawScene();
    std::string error;
    EXPECT_FALSE(renderer_->saveScreenshot("/nonexistent/dir/shot.png", error));
    EXPECT_NE(error.find("/nonexistent/dir/shot.png"), std::string::npos) << error;
}

} // namespace
} // namespace engine
