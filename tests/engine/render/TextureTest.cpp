/*
 * Checks loading PNG files into RGBA textures, writing RGB files, and building textures from a
 * colour or a raw buffer. The loading tests first write their own files to a temporary directory,
 * so the writer is exercised along with the reader. Failures must return nothing and put the
 * file's path in the error text.
 */
#include "engine/render/Texture.h"
#include "engine/render/PngFile.h"

#include "RenderTempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace engine {
namespace {

TEST(TextureTest, LoadsAPngWithRowsTopFirst) {
    render_test::RenderTempDir dir;
    // 2x2: red, green on the top row; blue, white below.
    std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::string error;
    ASSERT_TRUE(PngFile::writeRgb(dir / "quad.png", 2, 2, rgb, error)) << error;

    auto texture = Texture::load(dir / "quad.png", error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->height(), 2);
    // The file has three channels and the texture four, so every pixel gains an alpha of 255.
    EXPECT_EQ(texture->pixels(), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                                            255, 255, 255, 255}));
}

TEST(TextureTest, BadFilesNameThePath) {
    render_test::RenderTempDir dir;
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // load.
    std::ofstream(dir / "fake.png") << "this is not a png";
    std::string error;
    EXPECT_FALSE(Texture::load(dir / "fake.png", error));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind((dir / "fake.png").string() + ": cannot read PNG", 0), 0u) << error;

    EXPECT_FALSE(Texture::load(dir / "missing.png", error));
    EXPECT_EQ(error.rfind((dir / "missing.png").string() + ": ", 0), 0u) << error;

    // A valid header whose pixel data is cut off.
    std::vector<std::uint8_t> rgb(64 * 64 * 3, 128);
    ASSERT_TRUE(PngFile::writeRgb(dir / "whole.png", 64, 64, rgb, error)) << error;
    std::ifstream in(dir / "whole.png", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_FALSE(Texture::load(dir / "cut.png", error));
    EXPECT_EQ(error.rfind((dir / "cut.png").string() + ": ", 0), 0u) << error;
}

TEST(TextureTest, WriteRefusesMismatchedBuffersAndUnwritablePaths) {
    render_test::RenderTempDir dir;
    std::string error;
    // 4x4 RGB needs 48 bytes and gets 10.
    EXPECT_FALSE(PngFile::writeRgb(dir / "short.png", 4, 4, std::vector<std::uint8_t>(10), error));
    EXPECT_NE(error.find("does not match 4x4"), std::string::npos) << error;
    EXPECT_FALSE(PngFile::writeRgb(dir / "no" / "such" / "dir.png", 1, 1, {1, 2, 3}, error));
    EXPECT_NE(error.find("dir.png"), std::string::npos) << error;
}

TEST(TextureTest, SolidAndFromPixels) {
    // Channels are scaled by 255 and rounded: 127.5 gives 128 and 63.75 gives 64. Values out of
    // range are clamped, and NaN becomes 0.
    EXPECT_EQ(Texture::solid({1, 0.5f, 0, 0.25f})->pixels(), (std::vector<std::uint8_t>{255, 128, 0, 64}));
    EXPECT_EQ(Texture::solid({2, -1, std::nanf(""), 1})->pixels(),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_TRUE(Texture::fromPixels(1, 2, std::vector<std::uint8_t>(8)));
    EXPECT_FALSE(Texture::fromPixels(2, 2, std::vector<std::uint8_t>(8)));
    // An empty buffer does match 0x0, but a texture without area is still refused.
    EXPECT_FALSE(Texture::fromPixels(0, 0, {}));
}

} // namespace
} // namespace engine
