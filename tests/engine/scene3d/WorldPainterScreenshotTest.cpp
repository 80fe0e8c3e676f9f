#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/DirectionalLight.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/scene3d/SceneEnvironment.h"
#include "engine/scene3d/WorldPainter.h"

#include "Scene3dTempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace engine;

namespace {

struct Pixel {
    int r, g, b;
};

int channel(float v) {
    return static_cast<int>(std::lround(v * 255));
}

// Draws the world into a small hidden window; skipped where no display can be opened.
class WorldPainterScreenshotTest : public ::testing::Test {
protected:
    static constexpr int Width = 320, Height = 240;
    static constexpr Color Clear{0.1f, 0.1f, 0.1f, 1};

    void SetUp() override {
        engine_.log().setEcho(false);
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run to draw";
        std::string error;
        WindowOptions options;
        options.width = Width;
        options.height = Height;
        options.title = "world painter test";
        options.resizable = false;
        options.vsync = false;
        options.hidden = true;
        window_ = Window::create(options, error);
        if (!window_) GTEST_SKIP() << "no window: " << error;
        renderer_ = Renderer::create(error);
        ASSERT_TRUE(renderer_) << error;
        ASSERT_EQ(window_->size(), (Vec2{Width, Height}));
    }
    void TearDown() override {
        renderer_.reset();
        window_.reset();
    }

    // Camera at the origin looking along +z.
    Camera* addCamera(const char* name = "Camera") {
        auto* camera = world_.createObject(name)->addComponent<Camera>();
        camera->clearColor = Clear;
        return camera;
    }
    MeshRenderer* addMesh(const char* name, MeshShape shape, Vec3 position, Color color, float size = 1.5f) {
        GameObject* o = world_.createObject(name);
        o->transform().setPosition(position);
        o->transform().setLocalScale({size, size, size});
        auto* mr = o->addComponent<MeshRenderer>();
        mr->shape = shape;
        mr->color = color;
        return mr;
    }

    // Draws a frame, saves it and reads it back.
    void shoot(const std::string& name) {
        painter_.draw(world_, *renderer_, window_->size());
        std::string error;
        auto path = dir_ / (name + ".png");
        ASSERT_TRUE(renderer_->saveScreenshot(path, error)) << error;
        window_->present();
        if (const char* keep = std::getenv("GAME_TEST_ARTIFACTS"))
            std::filesystem::copy_file(path, std::filesystem::path(keep) / ("scene3d-" + name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(PngFile::read(path, shot_, error)) << error;
        ASSERT_EQ(shot_.width, Width);
        ASSERT_EQ(shot_.height, Height);
    }
    Pixel at(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 4;
        return {shot_.rgba[i], shot_.rgba[i + 1], shot_.rgba[i + 2]};
    }
    ::testing::AssertionResult isColour(int x, int y, Color c) const {
        Pixel p = at(x, y);
        if (std::abs(p.r - channel(c.r)) <= 3 && std::abs(p.g - channel(c.g)) <= 3 &&
            std::abs(p.b - channel(c.b)) <= 3)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << p.r << "," << p.g << "," << p.b;
    }
    // Lit or in shade, the hue is the mesh's: the dominant channel stands well clear.
    ::testing::AssertionResult dominated(int x, int y, int channelIndex) const {
        Pixel p = at(x, y);
        int c[3] = {p.r, p.g, p.b};
        for (int i = 0; i < 3; ++i)
            if (i != channelIndex && c[channelIndex] < c[i] + 60)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << p.r << "," << p.g << "," << p.b;
        return ::testing::AssertionSuccess();
    }

    scene3d_test::Scene3dTempDir dir_;
    Engine engine_;
    World& world_ = engine_.world();
    WorldPainter painter_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    PngImage shot_;
};

TEST_F(WorldPainterScreenshotTest, WhatIsAheadIsInTheMiddleAndPlusXIsOnTheRight) {
    addCamera();
    addMesh("Red box", MeshShape::Box, {0, 0, 5}, {1, 0, 0, 1});
    addMesh("Blue sphere", MeshShape::Sphere, {2.5f, 0, 5}, {0, 0, 1, 1});
    ASSERT_NO_FATAL_FAILURE(shoot("ahead-and-right"));
    EXPECT_EQ(painter_.drawnCount(), 2);

    EXPECT_TRUE(dominated(Width / 2, Height / 2, 0)) << "the red box ahead";
    // Straight ahead at eye level only the box's near face shows, evenly lit to its edges
    // (about 36 pixels from the middle); drawn inside out, its far faces would show as
    // differently shaded bevels around the middle.
    Pixel middle = at(Width / 2, Height / 2);
    for (auto [x, y] : {std::pair{Width / 2, 90}, std::pair{Width / 2, 150}, std::pair{130, Height / 2},
                        std::pair{190, Height / 2}}) {
        Pixel p = at(x, y);
        EXPECT_TRUE(std::abs(p.r - middle.r) <= 3 && p.g == middle.g && p.b == middle.b)
            << "pixel (" << x << ", " << y << ") is " << p.r << "," << p.g << "," << p.b << ", the middle is "
            << middle.r << "," << middle.g << "," << middle.b;
    }
    // x = 2.5 at distance 5 with a 60 degree field of view lands at about 0.65 of the half width.
    EXPECT_TRUE(dominated(264, Height / 2, 2)) << "the blue sphere on the right";
    EXPECT_TRUE(isColour(56, Height / 2, Clear)) << "nothing on the left";
    for (auto [x, y] : {std::pair{2, 2}, std::pair{Width - 3, 2}, std::pair{2, Height - 3},
                        std::pair{Width - 3, Height - 3}})
        EXPECT_TRUE(isColour(x, y, Clear));
}

TEST_F(WorldPainterScreenshotTest, UpIsUpAndARotatedCameraSeesWhatItFaces) {
    Camera* camera = addCamera();
    camera->transform().setPosition({10, 0, 0});
    camera->transform().setRotation(Quat::euler(0, 90, 0)); // looking along +x; its right is -z
    addMesh("Green box", MeshShape::Box, {15, 1.5f, 0}, {0, 1, 0, 1}, 1);
    addMesh("Blue box", MeshShape::Box, {15, 0, -2.5f}, {0, 0, 1, 1}, 1);
    ASSERT_NO_FATAL_FAILURE(shoot("rotated"));
    EXPECT_TRUE(dominated(Width / 2, 80, 1)) << "the green box above the middle";
    EXPECT_TRUE(isColour(Width / 2, 160, Clear));
    EXPECT_TRUE(dominated(264, Height / 2, 2)) << "the blue box on the camera's right";
}

TEST_F(WorldPainterScreenshotTest, CullDistancesDisabledRenderersAndInactiveObjectsAreNotDrawn) {
    Camera* camera = addCamera();
    camera->layerCullDistances = {0, 0, 0, 4};
    MeshRenderer* far = addMesh("Far green", MeshShape::Box, {-2.5f, 0, 5}, {0, 1, 0, 1});
    far->gameObject().setLayer(3);
    MeshRenderer* disabled = addMesh("Disabled", MeshShape::Box, {0, 0, 5}, {1, 1, 0, 1});
    disabled->setEnabled(false);
    MeshRenderer* inactive = addMesh("Inactive", MeshShape::Box, {2.5f, 0, 5}, {1, 0, 1, 1});
    inactive->gameObject().setActive(false);
    ASSERT_NO_FATAL_FAILURE(shoot("culled"));
    EXPECT_EQ(painter_.drawnCount(), 0);
    for (int x : {56, Width / 2, 264})
        EXPECT_TRUE(isColour(x, Height / 2, Clear));

    camera->layerCullDistances[3] = 10;
    disabled->setEnabled(true);
    ASSERT_NO_FATAL_FAILURE(shoot("uncull"));
    EXPECT_EQ(painter_.drawnCount(), 2);
    EXPECT_TRUE(dominated(56, Height / 2, 1));
    EXPECT_FALSE(isColour(Width / 2, Height / 2, Clear));
}

TEST_F(WorldPainterScreenshotTest, TheDeepestCameraDrawsAndWithoutOneTheSkyShows) {
    ASSERT_NO_FATAL_FAILURE(shoot("no-camera"));
    EXPECT_TRUE(isColour(Width / 2, Height / 2, WorldPainter::Sky));

    Camera* front = addCamera("Front");
    Camera* back = addCamera("Back");
    back->clearColor = {0, 0.5f, 0, 1};
    back->depth = 1;
    back->transform().setRotation(Quat::euler(0, 180, 0));
    addMesh("Ahead of front", MeshShape::Box, {0, 0, 5}, {1, 0, 0, 1});
    ASSERT_NO_FATAL_FAILURE(shoot("deepest"));
    EXPECT_TRUE(isColour(Width / 2, Height / 2, back->clearColor))
        << "the back camera looks away from the box";

    back->setEnabled(false);
    ASSERT_NO_FATAL_FAILURE(shoot("front"));
    EXPECT_TRUE(dominated(Width / 2, Height / 2, 0));
    EXPECT_TRUE(isColour(2, 2, front->clearColor));
}

} // namespace

namespace {

// The scene lit by a sun, seen from a camera up and behind, looking down at the origin.
class LitWorldTest : public WorldPainterScreenshotTest {
protected:
    Camera* camera_ = nullptr;

    void SetUp() override {
        WorldPainterScreenshotTest::SetUp();
        if (IsSkipped()) return;
        camera_ = addCamera();
        camera_->transform().setPosition({0, 4, -8});
        camera_->transform().setRotation(Quat::euler(20, 0, 0));
    }
    DirectionalLight* addSun(Vec3 direction) {
        GameObject* o = world_.createObject("Sun");
        o->transform().setRotation(Quat::lookRotation(direction));
        return o->addComponent<DirectionalLight>();
    }
    // Where a world point lands on the screen.
    std::pair<int, int> pixelOf(Vec3 p) const {
        Mat4 vp = camera_->projectionMatrix(float(Width) / Height) * camera_->viewMatrix();
        Vec3 ndc = vp.transformPoint(p);
        return {static_cast<int>(std::lround((ndc.x + 1) / 2 * Width)),
                static_cast<int>(std::lround((1 - ndc.y) / 2 * Height))};
    }
    // The hue in shade: the channel is the largest by a clear margin.
    bool hue(Vec3 p, int channelIndex) const {
        auto [x, y] = pixelOf(p);
        Pixel c = at(x, y);
        int v[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i)
            if (i != channelIndex && v[channelIndex] < v[i] + 20) return false;
        return true;
    }
    int brightness(Vec3 p) const {
        auto [x, y] = pixelOf(p);
        Pixel c = at(x, y);
        return c.r + c.g + c.b;
    }
};

TEST_F(LitWorldTest, AFigureAndABoxStackThrowShadowsOnTheGround) {
    // Light falls steeply down and towards +x: shadows lie on the +x side of what casts them.
    DirectionalLight* sun = addSun({1, -1.2f, 0});
    addMesh("Ground", MeshShape::Plane, {0, 0, 0}, {0.45f, 0.7f, 0.35f, 1}, 1);
    MeshRenderer* figure = addMesh("Figure", MeshShape::Capsule, {0, 1, 0}, {0.2f, 0.4f, 0.9f, 1}, 1);
    for (int i = 0; i < 3; ++i)
        addMesh("Box", MeshShape::Box, {-2.5f, 0.5f + static_cast<float>(i), 2}, {0.8f, 0.5f, 0.2f, 1}, 1);
    ASSERT_NO_FATAL_FAILURE(shoot("shadows"));
    EXPECT_EQ(painter_.shadowCasterCount(), 5);

    int lit = brightness({2.5f, 0, -1.5f});
    int figureShadow = brightness({0.9f, 0, 0});
    int stackShadow = brightness({-1.2f, 0, 2});
    EXPECT_LT(figureShadow * 10, lit * 7) << "the figure's shadow beside it";
    EXPECT_LT(stackShadow * 10, lit * 7) << "the stack's shadow";
    // Shadow, not a change of material: the shaded ground keeps its green.
    EXPECT_TRUE(hue({0.9f, 0, 0}, 1));
    // The side of the ground away from every caster is evenly lit.
    EXPECT_NEAR(brightness({2.5f, 0, -2.5f}), lit, 6);
    EXPECT_TRUE(hue({0, 1, 0}, 2)) << "the figure";

    // A still frame keeps the shadow map instead of drawing the casters again...
    // (ground, figure and one instanced call for the boxes).
    painter_.draw(world_, *renderer_, window_->size());
    EXPECT_EQ(renderer_->stats().drawCalls, 3);
    // ...and a caster that moves takes its shadow along.
    figure->transform().setPosition({0, 1, -2});
    painter_.draw(world_, *renderer_, window_->size());
    EXPECT_EQ(renderer_->stats().drawCalls, 3 + 5) << "the five casters drawn into the map again";
    ASSERT_NO_FATAL_FAILURE(shoot("figure-moved"));
    EXPECT_NEAR(brightness({0.9f, 0, 0}), lit, 6);
    EXPECT_LT(brightness({0.9f, 0, -2}) * 10, lit * 7);
    // While it keeps moving only it is drawn into the map again; the still casters'
    // shadows are kept from the pass before.
    figure->transform().setPosition({0, 1, -1});
    painter_.draw(world_, *renderer_, window_->size());
    EXPECT_EQ(renderer_->stats().drawCalls, 3 + 1) << "only the moving figure drawn into the map";
    // Come to rest, it joins the still casters again: one more full pass, then none.
    ASSERT_NO_FATAL_FAILURE(shoot("figure-moving"));
    EXPECT_EQ(renderer_->stats().drawCalls, 3 + 5);
    EXPECT_LT(brightness({0.9f, 0, -1}) * 10, lit * 7) << "the figure's shadow follows it";
    EXPECT_NEAR(brightness({0.9f, 0, -2}), lit, 6) << "and is gone from where it was";
    EXPECT_LT(brightness({-1.2f, 0, 2}) * 10, lit * 7) << "the stack's shadow is kept";
    painter_.draw(world_, *renderer_, window_->size());
    EXPECT_TRUE(painter_.reusedLastFrame()) << "nothing moves any more";
    figure->transform().setPosition({0, 1, 0});

    // Turned off, the ground under the figure is as bright as anywhere else.
    sun->shadows = false;
    ASSERT_NO_FATAL_FAILURE(shoot("no-shadows"));
    EXPECT_EQ(painter_.shadowCasterCount(), 0);
    EXPECT_NEAR(brightness({0.9f, 0, 0}), brightness({2.5f, 0, -1.5f}), 6);

    // A renderer that casts no shadow leaves the ground lit while the others still cast.
    sun->shadows = true;
    figure->castShadows = false;
    ASSERT_NO_FATAL_FAILURE(shoot("figure-casts-none"));
    EXPECT_NEAR(brightness({0.9f, 0, 0}), brightness({2.5f, 0, -1.5f}), 6);
    EXPECT_LT(brightness({-1.2f, 0, 2}) * 10, lit * 7);
}

TEST_F(LitWorldTest, SkyGradientAndFogFollowTheEnvironment) {
    camera_->transform().setPosition({0, 1, 0});
    camera_->transform().setRotation(Quat::identity()); // looking at the horizon
    addSun({0, -1, 1});
    auto* env = world_.createObject("Environment")->addComponent<SceneEnvironment>();
    env->skyZenithColor = {0, 0, 1, 1};
    env->skyHorizonColor = {1, 1, 1, 1};
    env->skyGroundColor = {0.3f, 0.2f, 0.1f, 1};
    env->fog = true;
    env->fogColor = {1, 0, 1, 1};
    env->fogStart = 10;
    env->fogEnd = 60;
    addMesh("Near", MeshShape::Box, {-2, 1, 6}, {0, 1, 0, 1}, 1);
    addMesh("Far", MeshShape::Box, {40, 1, 80}, {0, 1, 0, 1}, 12);
    ASSERT_NO_FATAL_FAILURE(shoot("sky-fog"));

    Pixel top = at(Width / 2, 2), horizon = at(Width / 2 + 60, Height / 2 - 2),
          below = at(Width / 2, Height - 3);
    EXPECT_GT(top.b, top.r + 60) << "towards the zenith the sky is blue";
    EXPECT_GT(horizon.r, 220) << "at the horizon it is white";
    EXPECT_GT(horizon.g, 220);
    EXPECT_GT(below.r, below.b + 40) << "below the horizon it is the ground colour";
    // The near box is green; the far one, past the fog's end, is all fog.
    auto [nx, ny] = pixelOf({-2, 1, 6});
    EXPECT_TRUE(dominated(nx, ny, 1));
    auto [fx, fy] = pixelOf({40, 1, 74});
    EXPECT_TRUE(isColour(fx, fy, env->fogColor));

    env->sky = false;
    env->fog = false;
    ASSERT_NO_FATAL_FAILURE(shoot("no-sky-fog"));
    EXPECT_TRUE(isColour(Width / 2, 2, Clear)) << "without the sky the camera's clear colour shows";
    EXPECT_TRUE(dominated(fx, fy, 1));
}

TEST_F(LitWorldTest, WhatLiesWhollyInWholeFogOfTheSkysColourIsNotDrawn) {
    camera_->transform().setPosition({0, 1, 0});
    camera_->transform().setRotation(Quat::identity());
    addSun({0, -1, 1});
    auto* env = world_.createObject("Environment")->addComponent<SceneEnvironment>();
    env->skyHorizonColor = {0.8f, 0.9f, 0.95f, 1};
    env->fog = true;
    env->fogStart = 10;
    env->fogEnd = 60;
    // Boxes of radius about 2.6 (size 3) straight ahead: the fog's depth runs along the
    // view axis, so the one off to the side at the same distance is as deep as its twin.
    const Color horizon = env->skyHorizonColor;
    struct Case {
        const char* name;
        Vec3 position;
        Color fog;
        bool sky;
        bool drawn;
    } cases[] = {
        {"inside the fog", {0, 1, 40}, horizon, true, true},
        {"straddling the fog's end", {0, 1, 62}, horizon, true, true},
        {"wholly past the end", {0, 1, 64}, horizon, true, false},
        {"past the end, off to the side", {20, 1, 64}, horizon, true, false},
        {"past the end, fog unlike the sky", {0, 1, 64}, {1, 0, 1, 1}, true, true},
        {"no sky, fog unlike the clear colour", {0, 1, 64}, horizon, false, true},
        {"no sky, fog of the clear colour", {0, 1, 64}, Clear, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env->fogColor = c.fog;
        env->sky = c.sky;
        MeshRenderer* box = addMesh("Box", MeshShape::Box, c.position, {0, 1, 0, 1}, 3);
        painter_.draw(world_, *renderer_, window_->size());
        EXPECT_EQ(painter_.drawnCount(), c.drawn ? 1 : 0);
        world_.destroyImmediate(&box->gameObject());
    }
}

TEST_F(LitWorldTest, CopiesOfAMeshShareADrawCallAndWhatIsOutOfViewIsNotDrawn) {
    for (int i = 0; i < 10; ++i)
        addMesh("Ball", MeshShape::Sphere, {-4.5f + static_cast<float>(i), 0.5f, 0}, {1, 0, 0, 1}, 0.8f);
    addMesh("Behind", MeshShape::Box, {0, 4, -12}, {0, 1, 0, 1}, 1);
    addMesh("Far left", MeshShape::Box, {-40, 0, 0}, {0, 1, 0, 1}, 1);
    painter_.draw(world_, *renderer_, window_->size());
    int calls = renderer_->stats().drawCalls;
    ASSERT_NO_FATAL_FAILURE(shoot("instances"));
    EXPECT_EQ(painter_.drawnCount(), 10);
    EXPECT_EQ(calls, 1) << "ten balls in one instanced call, nothing for the culled boxes";
    for (int i = 0; i < 10; ++i) {
        auto [x, y] = pixelOf({-4.5f + static_cast<float>(i), 0.5f, 0});
        EXPECT_TRUE(dominated(x, y, 0)) << "ball " << i;
    }
}

} // namespace

namespace {

TEST_F(LitWorldTest, AStillWorldShowsTheKeptPictureUntilSomethingChanges) {
    addSun({1, -1.2f, 0.3f});
    world_.createObject("Environment")->addComponent<SceneEnvironment>();
    addMesh("Ground", MeshShape::Plane, {0, 0, 0}, {0.45f, 0.7f, 0.35f, 1}, 1);
    MeshRenderer* ball = addMesh("Ball", MeshShape::Sphere, {0, 1, 0}, {0.9f, 0.2f, 0.2f, 1}, 1);
    ASSERT_NO_FATAL_FAILURE(shoot("still-1"));
    EXPECT_FALSE(painter_.reusedLastFrame());
    PngImage first = shot_;
    // The second identical frame is drawn and kept, the third shows the kept picture.
    ASSERT_NO_FATAL_FAILURE(shoot("still-2"));
    EXPECT_FALSE(painter_.reusedLastFrame());
    painter_.draw(world_, *renderer_, window_->size());
    EXPECT_TRUE(painter_.reusedLastFrame());
    EXPECT_EQ(renderer_->stats().drawCalls, 0);
    EXPECT_EQ(painter_.drawnCount(), 2);
    ASSERT_NO_FATAL_FAILURE(shoot("still-3"));
    EXPECT_TRUE(painter_.reusedLastFrame());
    EXPECT_EQ(shot_.rgba, first.rgba) << "the kept picture is the drawn one";

    // Any change in view draws again: a colour, a position, the camera.
    ball->color = {0.2f, 0.2f, 0.9f, 1};
    ASSERT_NO_FATAL_FAILURE(shoot("still-recoloured"));
    EXPECT_FALSE(painter_.reusedLastFrame());
    EXPECT_TRUE(hue({0, 1, 0}, 2));
    ball->transform().setPosition({1.5f, 1, 0});
    painter_.draw(world_, *renderer_, window_->size());
    EXPECT_FALSE(painter_.reusedLastFrame());
    camera_->transform().setPosition({0, 4, -9});
    painter_.draw(world_, *renderer_, window_->size());
    EXPECT_FALSE(painter_.reusedLastFrame());
}

} // namespace
