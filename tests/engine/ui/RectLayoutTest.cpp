/*
 * Checks, with worked numbers, how a rectangle is placed in its parent and how one canvas scale is
 * found from the window size. The last test chains the two: the scale computed for a window goes
 * into the placement, and the result is compared as fractions of that window.
 */
#include "engine/ui/RectLayout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace engine {
namespace {

struct LayoutCase {
    const char* name;
    Rect parent;
    // The braces in the table give lower anchor, upper anchor, pivot, offset and size, in that
    // order; y grows downwards, so an anchor y of 1 is the bottom edge.
    RectPlacement placement;
    float scale;
    Rect expected;
};

// Lets a failing case print its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const LayoutCase& c) {
    return os << c.name;
}

class RectLayoutResolve : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RectLayoutResolve, PlacesTheRectangle) {
    const LayoutCase& c = GetParam();
    Rect r = RectLayout::resolve(c.parent, c.placement, c.scale);
    EXPECT_FLOAT_EQ(c.expected.x, r.x);
    EXPECT_FLOAT_EQ(c.expected.y, r.y);
    EXPECT_FLOAT_EQ(c.expected.w, r.w);
    EXPECT_FLOAT_EQ(c.expected.h, r.h);
}

constexpr Rect Screen{0, 0, 1920, 1080};

// The size is the anchor span of the parent plus the scaled size: with insets, 1920 - 20 = 1900
// wide. The pivot then lands on the anchor point plus the scaled offset: at scale 0.5 in a 960
// wide parent, 480 + 50 = 530, and half of the 50 wide box to the left gives x = 505.
INSTANTIATE_TEST_SUITE_P(
    Table, RectLayoutResolve,
    ::testing::Values(
        LayoutCase{"centred",
                   Screen,
                   {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}},
                   1,
                   {910, 490, 100, 100}},
        LayoutCase{"stretched", Screen, {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}}, 1, Screen},
        LayoutCase{"stretched with insets",
                   Screen,
                   {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}},
                   1,
                   {10, 20, 1900, 1040}},
        LayoutCase{
            "top-left corner", Screen, {{0, 0}, {0, 0}, {0, 0}, {30, 40}, {200, 50}}, 1, {30, 40, 200, 50}},
        LayoutCase{"bottom-right corner",
                   Screen,
                   {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}},
                   1,
                   {1810, 1020, 100, 50}},
        LayoutCase{"bar along the bottom",
                   Screen,
                   {{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 80}},
                   1,
                   {0, 1000, 1920, 80}},
        LayoutCase{"offsets and sizes scale, anchors do not",
                   {0, 0, 960, 540},
                   {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 0}, {100, 100}},
                   0.5f,
                   {505, 245, 50, 50}},
        LayoutCase{"inside an offset parent",
                   {100, 200, 400, 300},
                   {{.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {10, 10}},
                   1,
                   {300, 350, 10, 10}},
        LayoutCase{"partial anchors span part of the parent",
                   {0, 0, 1000, 500},
                   {{.25f, 0}, {.75f, 1}, {.5f, .5f}, {0, 0}, {0, -100}},
                   1,
                   {250, 50, 500, 400}}));

struct ScaleCase {
    Vec2 screen;
    float match;
    float expected;
};

TEST(RectLayoutCanvasScale, BlendsWidthAndHeightRatios) {
    const Vec2 reference{1920, 1080};
    // The blend is geometric, not an average: 3840x1080 has ratios 2 and 1, and a match of .5
    // gives the square root of 2. Match 0 takes the width ratio alone and match 1 the height
    // ratio. An empty screen gives 1, so the scale does not become zero.
    const ScaleCase cases[] = {
        {{1920, 1080}, .5f, 1},         {{960, 540}, .5f, .5f},        {{3840, 2160}, .5f, 2},
        {{3840, 1080}, .5f, 1.414214f}, {{3840, 1080}, 0, 2},          {{3840, 1080}, 1, 1},
        {{1920, 2160}, .5f, 1.414214f}, {{1280, 720}, .5f, 0.666667f}, {{0, 0}, .5f, 1},
        {{1920, 1080}, 3, 1}, // match is clamped
    };
    for (const ScaleCase& c : cases)
        EXPECT_NEAR(c.expected, RectLayout::canvasScale(c.screen, reference, c.match), 1e-5)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST(RectLayoutCanvasScale, AScreenLooksTheSameAtAnyWindowSizeOfTheSameShape) {
    const Vec2 reference{1920, 1080};
    // At the reference size the left edge is 1920 - 40 - 300 = 1580 and the top edge 1080 - 40 -
    // 120 = 920, which is where the 340 and 160 below come from.
    const RectPlacement button{{1, 1}, {1, 1}, {1, 1}, {-40, -40}, {300, 120}};
    for (Vec2 window : {Vec2{1280, 720}, Vec2{2560, 1440}, Vec2{3200, 1800}}) {
        float scale = RectLayout::canvasScale(window, reference, .5f);
        Rect r = RectLayout::resolve({0, 0, window.x, window.y}, button, scale);
        EXPECT_NEAR(r.x / window.x, (1920.0f - 340) / 1920, 1e-5);
        EXPECT_NEAR(r.y / window.y, (1080.0f - 160) / 1080, 1e-5);
        EXPECT_NEAR(r.w / window.x, 300.0f / 1920, 1e-5);
    }
}

} // namespace
} // namespace engine
