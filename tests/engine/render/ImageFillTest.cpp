/*
 * Checks how a partly filled image is cropped: the rect on screen and the texture rect must shrink
 * by the same fraction, or the picture would be squeezed instead of cut off.
 */
#include "engine/render/ImageFill.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

struct FillCase {
    const char* name;
    FillMethod method;
    float amount;
    Rect screen;
    Rect uv;
};

class ImageFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(ImageFillTest, CropsScreenAndTextureAlike) {
    const FillCase& c = GetParam();
    ImageFillCrop crop = ImageFill::crop({10, 20, 100, 40}, c.amount, c.method);
    EXPECT_EQ(crop.screen, c.screen);
    EXPECT_EQ(crop.uv, c.uv);
}

// Vertical fill at 0.25 keeps 40 * 0.25 = 10 units of height, so y becomes 20 + 40 - 10 = 50 and
// the texture starts at 0.75. NaN counts as zero, which leaves an empty strip at the bottom edge,
// y = 60.
INSTANTIATE_TEST_SUITE_P(
    ImageFill, ImageFillTest,
    ::testing::Values(
        FillCase{"SimpleIgnoresAmount", FillMethod::Simple, 0.25f, {10, 20, 100, 40}, {0, 0, 1, 1}},
        FillCase{"HorizontalKeepsLeft", FillMethod::Horizontal, 0.25f, {10, 20, 25, 40}, {0, 0, 0.25f, 1}},
        // The bottom quarter of the image lands on the bottom quarter of the rect.
        FillCase{"VerticalKeepsBottom", FillMethod::Vertical, 0.25f, {10, 50, 100, 10}, {0, 0.75f, 1, 0.25f}},
        FillCase{"FullVertical", FillMethod::Vertical, 1.0f, {10, 20, 100, 40}, {0, 0, 1, 1}},
        FillCase{"AboveOneClamps", FillMethod::Horizontal, 3.0f, {10, 20, 100, 40}, {0, 0, 1, 1}},
        FillCase{"BelowZeroClamps", FillMethod::Horizontal, -1.0f, {10, 20, 0, 40}, {0, 0, 0, 1}},
        FillCase{"NanIsEmpty", FillMethod::Vertical, std::nanf(""), {10, 60, 100, 0}, {0, 1, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace engine
