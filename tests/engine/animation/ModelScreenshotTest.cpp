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
#include "engine/scene3d/WorldPainter.h"

#include "tests/support/FigureFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

// A model's nodes drawn through the world painter; skipped where no display can be opened.
TEST(ModelScreenshotTest, NodesAreDrawnFacingOutInTheirMaterialColoursOnTheirOwnSide) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run to draw";
    constexpr int Width = 320, Height = 240;
    test_support::TempDir dir;
    Engine engine;
    engine.log().setEcho(false);
    registerEngineAssets(engine.get<AssetCache>());
    std::string error;
    WindowOptions options;
    options.width = Width;
    options.height = Height;
    options.title = "model test";
    options.resizable = false;
    options.vsync = false;
    options.hidden = true;
    auto window = Window::create(options, error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    auto renderer = Renderer::create(error);
    ASSERT_TRUE(renderer) << error;

    ASSERT_TRUE(animation_test::Figure().write(dir / "models/figure.glb"));
    engine.get<AssetCache>().setRoot(dir.path());
    auto* camera = engine.world().createObject("Camera")->addComponent<Camera>();
    camera->clearColor = {0.1f, 0.1f, 0.1f, 1};
    // The door stands 2 m to the model's left (glTF +x), the collider box 2 m to its right.
    GameObject* o = engine.world().createObject("Model");
    o->setActive(false);
    o->addComponent<ModelInstance>()->model = engine.get<AssetCache>().load<ModelAsset>("models/figure.glb");
    o->transform().setPosition({0, -1, 6});
    o->setActive(true);

    WorldPainter painter;
    painter.draw(engine.world(), *renderer, window->size());
    ASSERT_TRUE(renderer->saveScreenshot(dir / "model.png", error)) << error;
    if (const char* keep = std::getenv("GAME_TEST_ARTIFACTS"))
        std::filesystem::copy_file(dir / "model.png", std::filesystem::path(keep) / "animation-model.png",
                                   std::filesystem::copy_options::overwrite_existing);
    PngImage shot;
    ASSERT_TRUE(PngFile::read(dir / "model.png", shot, error)) << error;
    auto at = [&](int x, int y) {
        size_t i = (static_cast<size_t>(y) * Width + static_cast<size_t>(x)) * 4;
        return std::array<int, 3>{shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]};
    };
    // x = -2 at distance 6, 60 degrees high at 4:3: about 0.43 of the half width to the left.
    auto door = at(Width / 2 - 69, Height / 2);
    EXPECT_GT(door[2], door[0] + 60) << "the blue door, on the left: " << door[0] << "," << door[1] << ","
                                     << door[2];
    // Its near face is evenly lit, as it is when drawn outside out.
    auto doorNear = at(Width / 2 - 69, Height / 2 + 10);
    EXPECT_EQ(door, doorNear);
    auto wall = at(Width / 2 + 69, Height / 2);
    EXPECT_EQ(wall, (std::array<int, 3>{26, 26, 26})) << "the collider box is not drawn";
}

} // namespace
