/*
 * Exercises PNG reading and writing and the building of textures from files, a solid colour or raw
 * pixels. The file tests write into their own temporary directory, sometimes damage the bytes,
 * then read the result back. Failure shows as an empty or false result plus text in the error
 * string, which the tests match by its start or by a fragment.
 */
#include "engine/render/Texture.h"
#include "engine/render/PngFile.h"

#include "RenderTempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <zlib.h>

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
    // The file holds three bytes a pixel and the texture four: loading adds an alpha of 255, so 2
    // x 2 pixels give 16 bytes.
    EXPECT_EQ(texture->pixels(), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                                            255, 255, 255, 255}));
}

TEST(TextureTest, BadFilesNameThePath) {
    render_test::RenderTempDir dir;
    std::ofstream(dir / "fake.png") << "this is not a png";
    std::string error;
    EXPECT_FALSE(Texture::load(dir / "fake.png", error));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // error begins with the path.
    EXPECT_EQ(error.rfind((dir / "fake.png").string() + ": cannot read PNG", 0), 0u) << error;

    EXPECT_FALSE(Texture::load(dir / "missing.png", error));
    EXPECT_EQ(error.rfind((dir / "missing.png").string() + ": ", 0), 0u) << error;

    // A valid header whose pixel data is cut off.
    std::vector<std::uint8_t> rgb(64 * 64 * 3, 128);
    ASSERT_TRUE(PngFile::writeRgb(dir / "whole.png", 64, 64, rgb, error)) << error;
    std::ifstream in(dir / "whole.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_FALSE(Texture::load(dir / "cut.png", error));
    EXPECT_EQ(error.rfind((dir / "cut.png").string() + ": ", 0), 0u) << error;
}

// A header claiming far more pixels than the file's bytes can hold is refused before
// the pixels are allocated (16000 x 16000 would be a gigabyte of RGBA).
TEST(TextureTest, AHeaderClaimingMorePixelsThanTheFileHoldsIsRefused) {
    render_test::RenderTempDir dir;
    std::string error;
    ASSERT_TRUE(PngFile::writeRgb(dir / "small.png", 2, 2, std::vector<std::uint8_t>(12, 7), error)) << error;
    std::ifstream in(dir / "small.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The IHDR chunk: length at 8, type at 12, width at 16, height at 20, CRC at 29.
    auto put32 = [&](size_t at, uint32_t v) {
        // PNG integers are big-endian: 16000 is 0x3E80 and is stored as 00 00 3E 80.
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
    };
    put32(16, 16000);
    put32(20, 16000);
    // The CRC covers the chunk type and its 13 data bytes, 4 + 13 = 17 from offset 12. Left stale,
    // it could get the file refused for its checksum instead of its size.
    put32(29, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17)));
    std::ofstream(dir / "huge.png", std::ios::binary) << bytes;
    PngImage image;
    EXPECT_FALSE(PngFile::read(dir / "huge.png", image, error));
    EXPECT_EQ(error.rfind((dir / "huge.png").string() +
                              ": PNG header says 16000x16000 pixels, more than its " +
                              std::to_string(bytes.size()) + " bytes can hold",
                          0),
              0u)
        << error;
}

TEST(TextureTest, WriteRefusesMismatchedBuffersAndUnwritablePaths) {
    render_test::RenderTempDir dir;
    std::string error;
    // At three bytes a pixel 4x4 needs 48 bytes; 10 are given.
    EXPECT_FALSE(PngFile::writeRgb(dir / "short.png", 4, 4, std::vector<std::uint8_t>(10), error));
    EXPECT_NE(error.find("does not match 4x4"), std::string::npos) << error;
    EXPECT_FALSE(PngFile::writeRgb(dir / "no" / "such" / "dir.png", 1, 1, {1, 2, 3}, error));
    EXPECT_NE(error.find("dir.png"), std::string::npos) << error;
}

TEST(TextureTest, SolidAndFromPixels) {
    // 0.5 x 255 = 127.5 rounds to 128, and 0.25 x 255 = 63.75 to 64.
    EXPECT_EQ(Texture::solid({1, 0.5f, 0, 0.25f})->pixels(), (std::vector<std::uint8_t>{255, 128, 0, 64}));
    // Channels outside 0 to 1 are clamped, and NaN becomes 0.
    EXPECT_EQ(Texture::solid({2, -1, std::nanf(""), 1})->pixels(),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
    // At four bytes a pixel, 8 bytes fit 1x2 but not 2x2, which needs 16. A 0x0 texture is refused
    // even though its empty buffer matches.
    EXPECT_TRUE(Texture::fromPixels(1, 2, std::vector<std::uint8_t>(8)));
    EXPECT_FALSE(Texture::fromPixels(2, 2, std::vector<std::uint8_t>(8)));
    EXPECT_FALSE(Texture::fromPixels(0, 0, {}));
}

} // namespace
} // namespace engine
