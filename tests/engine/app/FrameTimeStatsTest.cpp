#include "engine/app/FrameTimeStats.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(FrameTimeStatsTest, SummarisesByNearestRank) {
    FrameTimeStats stats;
    EXPECT_EQ(stats.summary().frames, 0u);
    EXPECT_EQ(stats.summary().max, 0);

    // 1..100 ms in shuffled order: the percentiles are the ranks themselves.
    for (int i = 0; i < 100; ++i)
        stats.add(((i * 37) % 100 + 1) / 1000.0);
    FrameTimeStats::Summary s = stats.summary();
    EXPECT_EQ(s.frames, 100u);
    EXPECT_NEAR(s.mean, 50.5, 1e-9);
    EXPECT_NEAR(s.p50, 50, 1e-9);
    EXPECT_NEAR(s.p95, 95, 1e-9);
    EXPECT_NEAR(s.p99, 99, 1e-9);
    EXPECT_NEAR(s.max, 100, 1e-9);
    EXPECT_NEAR(s.fps, 1000 / 50.5, 1e-9);

    // A single long frame shows in the maximum and not in the median.
    stats.clear();
    for (int i = 0; i < 99; ++i)
        stats.add(1.0 / 60);
    stats.add(0.1);
    s = stats.summary();
    EXPECT_NEAR(s.p50, 1000.0 / 60, 1e-9);
    EXPECT_NEAR(s.max, 100, 1e-9);
    EXPECT_NE(FrameTimeStats::format(s).find("max 100.00 ms"), std::string::npos)
        << FrameTimeStats::format(s);
}

} // namespace
} // namespace engine
