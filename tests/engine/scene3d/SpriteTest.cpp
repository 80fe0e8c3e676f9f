/*
 * Loads a Sprite from a PNG through an AssetCache, checking its size, that it is shared between
 * spellings of its path, and that a bad file is named in the error.
 */
#include "engine/scene3d/Sprite.h"
#include "engine/EngineTypes.h"
#include "engine/assets/AssetCache.h"
#include "engine/core/Engine.h"
#include "engine/render/PngFile.h"
#include "tests/engine/render/RenderTempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

TEST(SpriteAsset, LoadsThroughTheAssetCacheAndReportsBadFiles) {
    Engine engine;
    engine.log().setEcho(false);
    render_test::RenderTempDir dir;
    std::string error;
    // 3 x 2 pixels of three bytes make the 18 bytes.
    ASSERT_TRUE(PngFile::writeRgb(dir / "button.png", 3, 2, std::vector<std::uint8_t>(18, 200), error))
        << error;
    std::ofstream(dir / "broken.png") << "not a png";

    AssetCache cache(engine);
    // The cache is created here, separately, so it needs its own registration and root before
    // loading.
    registerEngineAssets(cache);
    cache.setRoot(dir.path());
    auto sprite = cache.load<Sprite>("button.png", error);
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(3, sprite->width());
    EXPECT_EQ(2, sprite->height());
    EXPECT_EQ(sprite, cache.load<Sprite>("./button.png", error));

    // Emptied so that the text checked below comes from the failing load.
    error.clear();
    EXPECT_FALSE(cache.load<Sprite>("broken.png", error));
    EXPECT_NE(std::string::npos, error.find("broken.png")) << error;
}

} // namespace
} // namespace engine
