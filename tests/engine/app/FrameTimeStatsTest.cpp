#include "engine/app/FrameTimeStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <malloc.h>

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

// Frame times of a window at about 60 fps with hitches: mostly 16-17 ms, some 30-100 ms.
std::vector<double> playedFrames(size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> steady(1.0 / 60, 0.0005);
    std::uniform_real_distribution<double> hitch(0.03, 0.1);
    std::vector<double> frames(count);
    for (size_t i = 0; i < count; ++i)
        frames[i] = i % 97 == 0 ? hitch(rng) : std::max(0.001, steady(rng));
    return frames;
}

TEST(FrameTimeStatsTest, LongRunsKeepTheirStatisticsInBoundedMemory) {
    struct Case {
        size_t frames;
        double tolerance; // relative, for the percentiles
    };
    // Up to the exact limit the percentiles are exact; past it, within a histogram bucket.
    for (const Case c : {Case{600, 0}, Case{FrameTimeStats::kExactFrames, 0},
                         Case{FrameTimeStats::kExactFrames + 1, 0.0026}, Case{200000, 0.0026}}) {
        SCOPED_TRACE(c.frames);
        std::vector<double> frames = playedFrames(c.frames, 7);
        FrameTimeStats stats;
        for (double f : frames)
            stats.add(f);
        FrameTimeStats::Summary s = stats.summary();

        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        auto rank = [&](double p) {
            auto index = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())) - 1);
            return sorted[index] * 1000;
        };
        double total = 0;
        for (double f : frames)
            total += f;
        EXPECT_EQ(s.frames, c.frames);
        EXPECT_NEAR(s.mean, total / static_cast<double>(frames.size()) * 1000, 1e-9);
        EXPECT_DOUBLE_EQ(s.max, sorted.back() * 1000);
        EXPECT_NEAR(s.p50, rank(0.50), rank(0.50) * c.tolerance + 1e-12);
        EXPECT_NEAR(s.p95, rank(0.95), rank(0.95) * c.tolerance + 1e-12);
        EXPECT_NEAR(s.p99, rank(0.99), rank(0.99) * c.tolerance + 1e-12);
    }

    // An hour at a thousand frames a second must not grow the heap by the frames it saw.
    FrameTimeStats stats;
    stats.add(0.001);
    // Large blocks are mapped on their own and counted apart from the heap arena.
    auto heldBytes = [] {
        struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    const size_t before = heldBytes();
    for (int i = 0; i < 3600 * 1000; ++i)
        stats.add(0.001 + (i % 13) * 1e-5);
    const size_t after = heldBytes();
    EXPECT_LT(after > before ? after - before : 0, 256u * 1024) << "heap bytes held after 3.6 million frames";
    EXPECT_EQ(stats.summary().frames, 3600u * 1000 + 1);
}

} // namespace
} // namespace engine
