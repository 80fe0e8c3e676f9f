#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"

#include "RenderTempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>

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

// WebGL2 promises a vertex shader 256 uniform vectors and no more; a program over that
// links on the desktop and fails on a phone, so linking refuses it everywhere.
TEST_F(RendererScreenshotTest, EveryProgramFitsTheUniformVectorsEveryDeviceHas) {
    std::string error;
    EXPECT_TRUE(renderer_->linkAllPrograms(error)) << error;

    const char* fragment = "out vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    struct Case {
        const char* what;
        const char* vertex;
        int vectors; // -1: refused
    };
    const Case cases[] = {
        {"plain matrices",
         "uniform mat4 m[3];\nuniform vec3 v;\nuniform int k;\n"
         "void main() { gl_Position = m[k] * vec4(v, 1.0); }\n",
         14},
        {"over the limit",
         "uniform vec4 big[257];\nuniform int k;\n"
         "void main() { gl_Position = big[k]; }\n",
         -1},
        {"the same in a block",
         "layout(std140) uniform Big { vec4 big[257]; };\nuniform int k;\n"
         "void main() { gl_Position = big[k]; }\n",
         1},
    };
    for (const Case& c : cases) {
        error.clear();
        unsigned program = ShaderProgram::link({c.vertex}, fragment, "test", error);
        if (c.vectors < 0) {
            EXPECT_EQ(program, 0u) << c.what;
            EXPECT_NE(error.find("258 uniform vectors"), std::string::npos) << c.what << ": " << error;
            continue;
        }
        ASSERT_NE(program, 0u) << c.what << ": " << error;
        EXPECT_EQ(ShaderProgram::uniformVectors(program), c.vectors) << c.what; // freed with the context
    }
}

} // namespace
} // namespace engine

namespace engine {
namespace {

class RendererPixelsTest : public RendererScreenshotTest {
protected:
    std::vector<std::uint8_t> frame(const std::string& name) {
        renderer_->endFrame();
        std::string error;
        render_test::RenderTempDir dir;
        EXPECT_TRUE(renderer_->saveScreenshot(dir / "f.png", error)) << error;
        if (const char* keep = std::getenv("GAME_TEST_ARTIFACTS"))
            std::filesystem::copy_file(dir / "f.png",
                                       std::filesystem::path(keep) / ("render-" + name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        Screenshot shot;
        EXPECT_TRUE(shot.read(dir / "f.png"));
        return shot.rgb;
    }
    // Camera 4 units behind the origin looking along +z; light along the view.
    void frontCamera() {
        renderer_->setCamera(Mat4::view({0, 0, -4}, Quat::identity()),
                             Mat4::perspective(60, 320.0f / 240, 0.1f, 100), {0, 0, 1});
        SceneLighting flat;
        flat.sunColor = {0, 0, 0, 1};
        flat.ambientSky = flat.ambientGround = {1, 1, 1, 1}; // colours come out as they are
        renderer_->setLighting(flat);
    }
    // A quad in the z = 0 plane facing the camera, split into a left and a right half.
    static Mesh twoHalves(Color left, Color right) {
        std::vector<MeshVertex> v;
        std::vector<std::uint32_t> idx;
        auto quad = [&](float x0, float x1, Color c, float u0, float u1) {
            auto base = static_cast<std::uint32_t>(v.size());
            for (auto [x, y, u, t] : {std::tuple{x0, -1.f, u0, 1.f}, std::tuple{x1, -1.f, u1, 1.f},
                                      std::tuple{x1, 1.f, u1, 0.f}, std::tuple{x0, 1.f, u0, 0.f}}) {
                MeshVertex vertex;
                vertex.position = {x, y, 0};
                vertex.normal = {0, 0, -1};
                vertex.uv = {u, t};
                vertex.color = c;
                v.push_back(vertex);
            }
            // Seen from -z, so wound clockwise in x-y to face the camera.
            for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u})
                idx.push_back(base + i);
        };
        quad(-1, 0, left, 0.25f, 0.25f);
        quad(0, 1, right, 0.75f, 0.75f);
        return Mesh(std::move(v), std::move(idx));
    }
};

TEST_F(RendererPixelsTest, SurfaceColourIsBaseTimesVertexColourTimesTexture) {
    renderer_->beginFrame(window_->size(), {0, 0, 0, 1});
    frontCamera();
    Mesh halves = twoHalves({1, 0, 0, 1}, {0, 1, 0, 1});
    // Left: vertex colours only. The quad spans about 90 pixels each side of the middle.
    renderer_->drawMesh(halves, Mat4::trs({-1.1f, 0, 0}, Quat::identity(), {1, 1, 1}), Color::white());
    // Right: a two-texel texture (red | blue) over white vertices, tinted by a half-grey base.
    Mesh white = twoHalves(Color::white(), Color::white());
    auto texture = Texture::fromPixels(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    ASSERT_TRUE(texture);
    renderer_->drawMesh(white, Mat4::trs({1.1f, 0, 0}, Quat::identity(), {1, 1, 1}), {0.5f, 0.5f, 0.5f, 1},
                        texture.get());
    auto rgb = frame("surface-colours");
    auto at = [&](int x, int y) {
        size_t i = (static_cast<size_t>(y) * 320 + static_cast<size_t>(x)) * 3;
        return Pixel{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    struct Case {
        int x;
        Pixel expected;
        const char* what;
    };
    // Screen x of world x at distance 4: 160 + x / (4 tan 30) * 120.
    auto column = [](float x) { return static_cast<int>(160 + x / (4 * std::tan(0.5236f)) * 120); };
    const Case cases[] = {
        {column(-1.6f), {255, 0, 0}, "red vertices"},
        {column(-0.6f), {0, 255, 0}, "green vertices"},
        {column(0.6f), {128, 0, 0}, "red texel, half base"},
        {column(1.6f), {0, 0, 128}, "blue texel, half base"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(at(c.x, 120), c.expected, c.x, 120, 4)) << c.what;
}

// Two joints: the lower half of a bar follows joint 0, the upper half joint 1.
TEST_F(RendererPixelsTest, ASkinnedMeshFollowsItsJoints) {
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> idx;
    for (int row = 0; row <= 2; ++row)
        for (float x : {-0.2f, 0.2f}) {
            MeshVertex vertex;
            vertex.position = {x, -1.0f + static_cast<float>(row), 0};
            vertex.normal = {0, 0, -1};
            vertex.joints = {static_cast<std::uint16_t>(row == 2 ? 1 : 0), 0, 0, 0};
            vertex.weights = {1, 0, 0, 0};
            v.push_back(vertex);
        }
    for (std::uint32_t row = 0; row < 2; ++row) {
        std::uint32_t a = row * 2, b = a + 1, c = a + 3, d = a + 2;
        idx.insert(idx.end(), {a, c, b, a, d, c});
    }
    Mesh bar(std::move(v), std::move(idx));
    auto draw = [&](const std::vector<Mat4>& joints, const char* name) {
        renderer_->beginFrame(window_->size(), {0, 0, 0, 1});
        frontCamera();
        renderer_->drawSkinnedMesh(bar, Mat4::identity(), {1, 1, 0, 1}, joints.data(), joints.size());
        return frame(name);
    };
    auto yellow = [](const std::vector<std::uint8_t>& rgb, int x, int y) {
        size_t i = (static_cast<size_t>(y) * 320 + static_cast<size_t>(x)) * 3;
        return rgb[i] > 200 && rgb[i + 1] > 200 && rgb[i + 2] < 50;
    };
    // The top vertices at y = 1 reach row 120 - 52 = 68; the middle row stays at 120.
    const int upper = 80, lower = 160, right = 160 + 78; // x = 1.5 at distance 4
    auto rest = draw({Mat4::identity(), Mat4::identity()}, "skin-rest");
    EXPECT_TRUE(yellow(rest, 160, upper));
    EXPECT_TRUE(yellow(rest, 160, lower));
    EXPECT_FALSE(yellow(rest, right, upper));

    // Joint 1 moves 1.5 to the right: the top edge slides over, the bottom half stays.
    auto moved = draw({Mat4::identity(), Mat4::trs({1.5f, 0, 0}, Quat::identity(), {1, 1, 1})}, "skin-moved");
    EXPECT_TRUE(yellow(moved, 160, lower));
    EXPECT_TRUE(yellow(moved, right - 4, 70)) << "the top edge follows joint 1";
    EXPECT_FALSE(yellow(moved, 160, 70)) << "and leaves its rest place";
    EXPECT_NE(rest, moved);

    // A joint index past the matrices given uses the last one instead of reading garbage.
    auto one = draw({Mat4::trs({-1.5f, 0, 0}, Quat::identity(), {1, 1, 1})}, "skin-one-joint");
    EXPECT_FALSE(yellow(one, 160, lower));
    EXPECT_TRUE(yellow(one, 160 - 78, lower));
}

TEST_F(RendererPixelsTest, BatchedQuadsDrawTheSamePixelsInFewerCalls) {
    auto drawPanel = [&](bool flushEach) {
        renderer_->beginFrame(window_->size(), {0.1f, 0.1f, 0.1f, 1});
        renderer_->beginUi();
        for (int i = 0; i < 40; ++i) {
            float x = static_cast<float>(i % 8) * 38 + 6, y = static_cast<float>(i / 8) * 30 + 6;
            // Overlapping, some see-through: order and blending must survive the batching.
            renderer_->fillRect({x, y, 44, 34}, {static_cast<float>(i % 3) / 2, 0.4f, 1 - (i % 5) / 4.0f,
                                                 i % 4 == 0 ? 0.5f : 1.0f});
            if (i == 20) renderer_->drawImage({100, 100, 60, 60}, white_.get(), {1, 0, 1, 0.7f});
            // Fully transparent quads cost nothing and change nothing.
            renderer_->fillRect({0, 0, 320, 240}, {1, 1, 1, 0});
            if (flushEach) renderer_->endFrame();
        }
        renderer_->drawText({10, 200, 300, 30}, "Batched <b>text</b>", 18, Color::white());
        auto pixels = frame(flushEach ? "ui-separate" : "ui-batched");
        return std::pair{pixels, renderer_->stats().drawCalls};
    };
    auto [separate, separateCalls] = drawPanel(true);
    auto [batched, batchedCalls] = drawPanel(false);
    EXPECT_EQ(separateCalls, 43); // 40 rects, the image and two text runs
    EXPECT_EQ(batchedCalls, 5);   // rects, the image, rects, two text runs
    EXPECT_TRUE(separate == batched) << "batching changed the picture";
}

// A long strip of ground made of 1 m quads in checker colours (1,280 triangles), lying
// at y = -1 from x = -40 to 40 and z = 0 to 8: Mesh gives it clusters along x.
Mesh groundStrip() {
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> idx;
    for (int x = -40; x < 40; ++x)
        for (int z = 0; z < 8; ++z) {
            auto base = static_cast<std::uint32_t>(v.size());
            Color c = (x + z) % 2 == 0 ? Color{0.9f, 0.8f, 0.2f, 1} : Color{0.2f, 0.4f, 0.9f, 1};
            for (auto [dx, dz] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}}) {
                MeshVertex vertex;
                vertex.position = {float(x + dx), -1, float(z + dz)};
                vertex.normal = {0, 1, 0};
                vertex.color = c;
                v.push_back(vertex);
            }
            // Counter-clockwise seen from above.
            for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u})
                idx.push_back(base + i);
        }
    return Mesh(std::move(v), std::move(idx));
}

// A big mesh seen in part draws only the clusters in view: the picture is the one the
// whole mesh gives (two copies in one instanced call, which is never cut), for far
// fewer triangles; in the shadow pass only the clusters reaching the map are drawn.
TEST_F(RendererPixelsTest, AClusteredMeshDrawsOnlyTheCellsInViewWithTheSamePicture) {
    Mesh ground = groundStrip();
    ASSERT_GT(ground.clusters().size(), 4u);
    const long all = static_cast<long>(ground.triangleCount());
    auto draw = [&](bool clustered) {
        renderer_->beginFrame(window_->size(), {0, 0, 0, 1});
        frontCamera();
        MeshInstance copies[2] = {{Mat4::identity(), Color::white()}, {Mat4::identity(), Color::white()}};
        if (clustered)
            renderer_->drawMesh(ground, Mat4::identity(), Color::white());
        else
            renderer_->drawMeshInstanced(ground, copies, 2);
        long triangles = renderer_->stats().triangles;
        return std::pair{frame(clustered ? "clusters" : "whole"), triangles};
    };
    auto [whole, wholeTriangles] = draw(false);
    auto [clustered, clusteredTriangles] = draw(true);
    EXPECT_EQ(wholeTriangles, 2 * all);
    EXPECT_LT(clusteredTriangles, all / 2) << "only the cells around x = 0 are in view";
    EXPECT_GT(clusteredTriangles, 0);
    EXPECT_TRUE(whole == clustered) << "leaving cells out changed the picture";

    // The sun straight down with a short shadow distance: the map covers the view's
    // near part, so the casters' far cells are left out of the pass too.
    renderer_->beginFrame(window_->size(), {0, 0, 0, 1});
    frontCamera();
    SceneLighting sun;
    sun.sunDirection = {0, -1, 0};
    sun.shadows = true;
    sun.shadowDistance = 6;
    renderer_->setLighting(sun);
    ASSERT_TRUE(renderer_->fitShadows());
    ASSERT_EQ(renderer_->beginShadowPass(), Renderer::ShadowDraw::All);
    long before = renderer_->stats().triangles;
    renderer_->drawShadowCaster(ground, Mat4::identity());
    long cast = renderer_->stats().triangles - before;
    renderer_->endShadowPass();
    EXPECT_GT(cast, 0);
    EXPECT_LT(cast, all / 2);
}

} // namespace
} // namespace engine
