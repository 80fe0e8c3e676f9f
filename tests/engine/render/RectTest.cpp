/*
 * Pins the edge rules of Rect: points on the right and bottom edges lie outside, and rects lying
 * apart overlap with zero width.
 */
#include "engine/render/Rect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RectTest, ContainsIsHalfOpenSoNeighboursNeverShareAPoint) {
    Rect left{0, 0, 10, 10}, right{10, 0, 10, 10};
    EXPECT_TRUE(left.contains({0, 0}));
    EXPECT_TRUE(left.contains({9.99f, 9.99f}));
    EXPECT_FALSE(left.contains({10, 5}));
    EXPECT_TRUE(right.contains({10, 5}));
    EXPECT_FALSE(left.contains({5, 10}));
    EXPECT_FALSE(left.contains({-0.01f, 5}));
    EXPECT_FALSE((Rect{5, 5, 0, 0}).contains({5, 5})) << "an empty rect contains nothing";
}

TEST(RectTest, IntersectionIsEmptyWhenApart) {
    // The overlap runs from x 5 to 10 and y 4 to 10, so it is 5 by 6.
    EXPECT_EQ(Rect::intersection({0, 0, 10, 10}, {5, 4, 10, 10}), (Rect{5, 4, 5, 6}));
    Rect apart = Rect::intersection({0, 0, 10, 10}, {20, 0, 5, 5});
    EXPECT_EQ(apart.w, 0);
}

} // namespace
} // namespace engine
