#include "engine/EngineTypes.h"
#include "engine/animation/ModelInstance.h"
#include "engine/assets/AssetCache.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/DirectionalLight.h"
#include "engine/scene3d/SceneEnvironment.h"
#include "engine/scene3d/WorldPainter.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace engine;

namespace {

namespace fs = std::filesystem;
using Rgb = std::array<int, 3>;

// The shipped models drawn in small worlds built here, under the game's own light,
// each checked for what a player should see in that view. Skipped without a display.
class ModelViewScreenshotTest : public ::testing::Test {
protected:
    static constexpr int Width = 960, Height = 540;
    // A flat clear colour no model uses, so "background" is unambiguous.
    static constexpr Color Clear{1, 0, 1, 1};

    test_support::TempDir dir;
    Engine engine;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    Camera* camera = nullptr;
    PngImage shot;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run to draw";
        engine.log().setEcho(false);
        std::string error;
        WindowOptions options;
        options.width = Width;
        options.height = Height;
        options.title = "model views";
        options.resizable = false;
        options.vsync = false;
        options.hidden = true;
        window = Window::create(options, error);
        if (!window) GTEST_SKIP() << "no window: " << error;
        renderer = Renderer::create(error);
        ASSERT_TRUE(renderer) << error;
        registerEngineAssets(engine.get<AssetCache>());
        engine.get<AssetCache>().setRoot(GAME_CONTENT_DIR);

        GameObject* sun = engine.world().createObject("Sun");
        sun->transform().setEulerAngles({50, -35, 0});
        auto* light = sun->addComponent<DirectionalLight>();
        light->color = Color{1, 0.95f, 0.87f, 1};
        light->intensity = 0.7f;
        auto* environment = engine.world().createObject("Environment")->addComponent<SceneEnvironment>();
        environment->sky = false;
        environment->ambientSkyColor = Color{0.43f, 0.48f, 0.54f, 1};
        environment->ambientGroundColor = Color{0.31f, 0.28f, 0.24f, 1};
        camera = engine.world().createObject("Camera")->addComponent<Camera>();
        camera->clearColor = Clear;
    }

    // Turns the sun to come down at 50 degrees travelling along `yaw`.
    void sunFrom(float yaw) {
        DirectionalLight::active(engine.world())->gameObject().transform().setEulerAngles({50, yaw, 0});
    }

    GameObject* place(const std::string& model, Vec3 position, float yaw = 0) {
        GameObject* o = engine.world().createObject(model);
        o->setActive(false);
        o->addComponent<ModelInstance>()->model = engine.get<AssetCache>().load<ModelAsset>(model);
        o->transform().setPositionAndRotation(position, Quat::euler(0, yaw, 0));
        o->setActive(true);
        return o;
    }

    void look(Vec3 from, Vec3 target, float fieldOfView = 60) {
        camera->fieldOfView = fieldOfView;
        camera->gameObject().transform().setPositionAndRotation(from, Quat::lookRotation(target - from));
    }

    void draw(const std::string& name) {
        WorldPainter painter;
        painter.draw(engine.world(), *renderer, window->size());
        std::string error;
        fs::path png = dir / (name + ".png");
        ASSERT_TRUE(renderer->saveScreenshot(png, error)) << error;
        if (const char* keep = std::getenv("GAME_TEST_ARTIFACTS"))
            fs::copy_file(png, fs::path(keep) / ("view-" + name + ".png"),
                          fs::copy_options::overwrite_existing);
        ASSERT_TRUE(PngFile::read(png, shot, error)) << error;
        ASSERT_EQ(shot.width, Width);
    }

    Rgb at(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(shot.width) + static_cast<size_t>(x)) * 4;
        return {shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]};
    }
    static bool background(Rgb c) { return c[0] > 240 && c[1] < 15 && c[2] > 240; }
    // Where a world point shows, in pixels.
    Vec2 screen(Vec3 point) const {
        Vec2 out;
        EXPECT_TRUE(camera->worldToScreenPoint(point, {float(Width), float(Height)}, out));
        return out;
    }
    // The share of pixels in [x0,x1) x [y0,y1) for which `test` holds.
    template <typename Test> float share(int x0, int y0, int x1, int y1, Test test) const {
        int hits = 0, all = 0;
        for (int y = std::max(0, y0); y < std::min(Height, y1); y += 2)
            for (int x = std::max(0, x0); x < std::min(Width, x1); x += 2, ++all)
                if (test(at(x, y))) ++hits;
        return all ? float(hits) / float(all) : 0.0f;
    }
};

// The whole cast side by side, facing the camera: each stands on the ground at its
// own place at its own height, so a model that loads sideways, sunk, floating or
// scaled wrong shows at once.
TEST_F(ModelViewScreenshotTest, CastLineUp) {
    struct Member {
        const char* model;
        float height; // metres, standing, hair included
    };
    const Member cast[] = {
        {"mother", 1.70f},
        {"son", 1.28f},
        {"daughter", 1.12f},
        {"ex_husband", 1.83f},
        {"property_dealer", 1.75f},
        {"teacher", 1.70f},
        {"principal", 1.76f},
        {"waiter", 1.72f},
        {"student_boy_tall", 1.45f},
        {"student_boy_tall_b", 1.46f},
        {"student_girl_tall", 1.44f},
        {"student_boy_small", 1.21f},
        {"student_girl_small", 1.16f},
        {"student_girl_small_b", 1.16f},
        {"dog", 0.65f},
        {"cat", 0.45f},
        {"rabbit", 0.41f},
    };
    constexpr float Spacing = 1.0f;
    const int count = int(std::size(cast));
    auto xOf = [&](int i) { return (float(i) - float(count - 1) / 2) * Spacing; };
    for (int i = 0; i < count; ++i)
        place(std::string("models/cast/") + cast[i].model + ".glb", {xOf(i), 0, 0}, 180);
    look({0, 1.0f, -14}, {0, 0.9f, 0}, 40);
    draw("cast");
    // About 53 pixels to the metre here: 4 pixels is under 8 cm.
    constexpr int Tolerance = 4;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(cast[i].model);
        const Vec2 feet = screen({xOf(i), 0, 0});
        const Vec2 top = screen({xOf(i), cast[i].height, 0});
        const int half = int((screen({xOf(i) + Spacing * 0.45f, 0, 0}).x - feet.x));
        int highest = Height, lowest = -1;
        for (int y = 0; y < Height; ++y)
            for (int x = int(feet.x) - half; x <= int(feet.x) + half; ++x)
                if (x >= 0 && x < Width && !background(at(x, y))) {
                    highest = std::min(highest, y);
                    lowest = std::max(lowest, y);
                }
        ASSERT_GE(lowest, 0) << "nothing drawn where the model stands";
        EXPECT_NEAR(highest, top.y, Tolerance) << "top of the head";
        EXPECT_NEAR(lowest, feet.y, Tolerance) << "soles on the ground";
    }
}

// Colour classes of the palette as they show under this light.
bool cream(Rgb c) {
    return c[0] > 150 && c[1] > 130 && c[2] > 100 && c[0] - c[2] < 90;
}
bool red(Rgb c) {
    return c[0] > 40 && c[0] * 2 > c[1] * 5 && c[0] * 2 > c[2] * 5;
}
bool grass(Rgb c) {
    return c[1] > c[0] + 20 && c[1] > c[2] + 20;
}
bool woodFloor(Rgb c) {
    return c[0] > c[2] + 25 && c[0] >= c[1];
}
bool asphalt(Rgb c) {
    return c[0] < 90 && c[1] < 90 && c[2] < 110 && c[2] >= c[0];
}
bool desk(Rgb c) {
    return c[0] > 100 && c[0] > c[2] + 60 && c[1] > c[2] + 25;
}
bool board(Rgb c) {
    return c[1] > c[0] && c[1] > c[2] && c[0] + c[1] + c[2] < 90;
}

// The front of the home from the middle of the garden: cream walls under a red roof,
// grass at the foot of the view, nothing over the roof.
TEST_F(ModelViewScreenshotTest, HouseFromTheGarden) {
    place("models/places/home.glb", {0, 0, 0});
    sunFrom(150);
    look({-1.5f, 1.6f, 15}, {0, 3.2f, 0});
    draw("house");
    const Vec2 wallLow = screen({5.5f, 0.8f, 5.2f}), wallHigh = screen({-5.5f, 5.6f, 5.2f});
    const float walls = share(int(wallLow.x), int(wallHigh.y), int(wallHigh.x), int(wallLow.y), cream);
    EXPECT_GT(walls, 0.45f) << "cream walls across the front";
    // Along the middle of the roofline, the first thing under the sky is the roof.
    int roofline = 0, columns = 0;
    for (int x = Width / 4; x < 3 * Width / 4; x += 4, ++columns) {
        int y = 0;
        while (y < Height && background(at(x, y)))
            ++y;
        bool roof = y + 4 < Height;
        for (int dy = 0; roof && dy < 4; ++dy)
            roof = red(at(x, y + dy));
        if (roof) ++roofline;
    }
    EXPECT_GT(roofline, columns * 9 / 10) << "red roof on top";
    EXPECT_GT(share(0, Height * 9 / 10, Width, Height, grass), 0.25f) << "lawn at the foot";
    EXPECT_GT(share(0, 0, Width, Height / 12, background), 0.95f) << "open sky over the roof";
}

// Inside the living room: walls, floor and ceiling close the view all round.
TEST_F(ModelViewScreenshotTest, LivingRoom) {
    place("models/places/home.glb", {0, 0, 0});
    look({2.6f, 1.5f, 4.2f}, {6.5f, 0.8f, -2});
    draw("living");
    EXPECT_EQ(share(0, 0, Width, Height, background), 0.0f) << "a gap to the outside";
    const float floor = share(0, Height * 7 / 8, Width, Height, woodFloor);
    EXPECT_GT(floor, 0.8f) << "floor under the view";
}

// The classroom from its back row: the board on the far wall, desks before it.
TEST_F(ModelViewScreenshotTest, Classroom) {
    place("models/places/school.glb", {0, 0, 0});
    look({0, 1.6f, -9}, {12, 1.0f, -9});
    draw("classroom");
    EXPECT_EQ(share(0, 0, Width, Height, background), 0.0f) << "a gap to the outside";
    const Vec2 middle = screen({11.8f, 1.6f, -9});
    EXPECT_GT(share(int(middle.x) - 30, int(middle.y) - 10, int(middle.x) + 30, int(middle.y) + 10, board),
              0.9f)
        << "the board in the middle of the far wall";
    EXPECT_GT(share(0, Height / 2, Width, Height, desk), 0.02f) << "desk tops in the rows before it";
}

// The family's car on the road, seen from across the street.
TEST_F(ModelViewScreenshotTest, StreetWithTheCar) {
    place("models/places/street.glb", {0, 0, 0});
    place("models/props/car.glb", {1, 0, -1.8f}, 90);
    look({7, 2.2f, -8}, {1, 0.7f, -1.8f});
    draw("street");
    const Vec2 car = screen({1, 0.8f, -1.8f});
    const float body = share(int(car.x) - 40, int(car.y) - 15, int(car.x) + 40, int(car.y) + 15, red);
    const Vec2 road = screen({-3, 0, -3});
    const float tarmac =
        share(int(road.x) - 30, int(road.y) - 10, int(road.x) + 30, int(road.y) + 10, asphalt);
    EXPECT_GT(body, 0.3f) << "the car's red body where it stands";
    EXPECT_GT(tarmac, 0.6f) << "the road beside it";
}

} // namespace
