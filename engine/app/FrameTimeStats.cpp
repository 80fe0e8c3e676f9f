/*
 * Collects durations in seconds and turns them into averages and percentiles in milliseconds.
 * add() keeps the raw values while they fit, then moves them into logarithmic buckets and counts
 * from there on; summary() picks the matching path by whether the histogram exists. clear() goes
 * back to the raw stage.
 */
#include "engine/app/FrameTimeStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

constexpr double kRatio = 1.005;

} // namespace

FrameTimeStats::FrameTimeStats() = default;
FrameTimeStats::~FrameTimeStats() = default;

size_t FrameTimeStats::bucketOf(double seconds) {
    // Written as a negated test so that NaN, like zero and negative values, lands in bucket 0
    // instead of reaching the logarithm.
    if (!(seconds >= kMinSeconds)) return 0;
    // For 0.01 s, ln(10000) / ln(1.005) is about 1846.7, so the value goes to bucket 1847.
    double index = std::floor(std::log(seconds / kMinSeconds) / std::log(kRatio)) + 1;
    // Capped while still a double, because converting an out-of-range double to size_t is
    // undefined.
    return static_cast<size_t>(std::min(index, static_cast<double>(kBuckets - 1)));
}

void FrameTimeStats::count(double seconds) {
    uint32_t& bucket = (*histogram_)[bucketOf(seconds)];
    // A bucket saturates rather than wraps; at 60 frames a second that takes over two years.
    if (bucket != UINT32_MAX) ++bucket;
}

void FrameTimeStats::add(double seconds) {
    if (count_ == 0 || seconds > max_) max_ = seconds;
    if (count_ == 0 || seconds < min_) min_ = seconds;
    ++count_;
    total_ += seconds;
    if (histogram_) {
        count(seconds);
        return;
    }
    if (exact_.size() < kExactFrames) {
        if (exact_.capacity() == 0) exact_.reserve(kExactFrames);
        exact_.push_back(seconds);
        return;
    }
    histogram_ = std::make_unique<Histogram>();
    histogram_->fill(0);
    for (double v : exact_)
        count(v);
    count(seconds);
    // Swapping with an empty vector frees the memory, which clear() on the vector would keep.
    std::vector<double>().swap(exact_);
}

void FrameTimeStats::clear() {
    count_ = 0;
    total_ = 0;
    max_ = 0;
    min_ = 0;
    exact_.clear();
    histogram_.reset();
}

double FrameTimeStats::percentile(double p, const std::vector<double>& sorted) const {
    auto n = static_cast<double>(count_);
    // Zero-based nearest rank: for p = 0.50 and 5 frames, ceil(2.5) - 1 = 2, the third smallest.
    auto rank = static_cast<size_t>(std::max(0.0, std::ceil(p * n) - 1));
    if (!histogram_) return sorted[std::min(rank, sorted.size() - 1)];
    size_t seen = 0;
    for (size_t i = 0; i < kBuckets; ++i) {
        seen += (*histogram_)[i];
        if (seen <= rank) continue;
        // The middle of the bucket (geometrically), never outside what was seen.
        double middle = kMinSeconds * std::pow(kRatio, static_cast<double>(i) - 0.5);
        return std::clamp(middle, min_, max_);
    }
    // Reached when saturated buckets add up to no more than the rank.
    return max_;
}

FrameTimeStats::Summary FrameTimeStats::summary() const {
    Summary s;
    s.frames = count_;
    if (count_ == 0) return s;
    std::vector<double> sorted;
    if (!histogram_) {
        sorted = exact_;
        std::sort(sorted.begin(), sorted.end());
    }
    s.mean = total_ / static_cast<double>(count_) * 1000;
    s.p50 = percentile(0.50, sorted) * 1000;
    s.p95 = percentile(0.95, sorted) * 1000;
    s.p99 = percentile(0.99, sorted) * 1000;
    s.max = max_ * 1000;
    s.fps = s.mean > 0 ? 1000 / s.mean : 0;
    return s;
}

std::string FrameTimeStats::format(const Summary& s) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "frames %zu, mean %.2f ms (%.1f fps), p50 %.2f, p95 %.2f, p99 %.2f, max %.2f ms", s.frames,
                  s.mean, s.fps, s.p50, s.p95, s.p99, s.max);
    return line;
}

} // namespace engine
