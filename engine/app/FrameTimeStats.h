#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Frame intervals (seconds) collected over a run and summarised: how smooth play was,
// not only how fast on average. Memory stays bounded however long the run: the first
// kExactFrames intervals are kept as they are and summarised exactly; once there are more,
// they are counted in a histogram whose buckets are 0.5% wide, so percentiles are then within
// 0.25% of the exact value. The frame count, mean and maximum are always exact.
class FrameTimeStats {
public:
    struct Summary {
        size_t frames = 0;
        double mean = 0, p50 = 0, p95 = 0, p99 = 0, max = 0; // milliseconds
        double fps = 0;                                      // frames per second of the mean
    };

    static constexpr size_t kExactFrames = 8192;

    FrameTimeStats();
    ~FrameTimeStats();
    FrameTimeStats(const FrameTimeStats&) = delete;
    FrameTimeStats& operator=(const FrameTimeStats&) = delete;

    void add(double seconds);
    void clear();
    size_t size() const { return count_; }

    // Percentiles by the nearest-rank rule; all zero when nothing was added.
    Summary summary() const;
    // One line: "frames 600, mean 16.67 ms (60.0 fps), p50 16.66, p95 16.90, p99 17.20, max 18.01 ms".
    static std::string format(const Summary& s);

private:
    // Bucket i holds intervals in [kMinSeconds * kRatio^(i-1), kMinSeconds * kRatio^i); bucket 0 holds
    // everything shorter than kMinSeconds and the last bucket everything longer than the range.
    static constexpr double kMinSeconds = 1e-6;
    static constexpr size_t kBuckets = 4096; // up to about 1e-6 * 1.005^4095 = 7e2 s
    using Histogram = std::array<uint32_t, kBuckets>;

    static size_t bucketOf(double seconds);
    void count(double seconds);
    double percentile(double p, const std::vector<double>& sorted) const;

    size_t count_ = 0;
    double total_ = 0;
    double max_ = 0;
    double min_ = 0;
    std::vector<double> exact_;
    // Made when the exact samples overflow; from then on every interval is counted here.
    std::unique_ptr<Histogram> histogram_;
};

} // namespace engine
