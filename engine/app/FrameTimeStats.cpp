/*
 * Collects frame intervals in seconds and reduces them to a mean, percentiles and a frame rate,
 * converting to milliseconds only in the summary.
 */
#include "engine/app/FrameTimeStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

FrameTimeStats::Summary FrameTimeStats::summary() const {
    Summary s;
    s.frames = samples_.size();
    // Returning here keeps the division and sorted.back() below from meeting an empty vector.
    if (samples_.empty()) return s;
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    auto rank = [&](double p) {
        auto n = static_cast<double>(sorted.size());
        // With 10 samples, p = 0.50 gives ceil(5) - 1 = 4, the fifth smallest, and p = 0.95 gives
        // ceil(9.5) - 1 = 9, the largest.
        auto index = static_cast<size_t>(std::max(0.0, std::ceil(p * n) - 1));
        return sorted[std::min(index, sorted.size() - 1)] * 1000;
    };
    double total = 0;
    for (double v : sorted)
        total += v;
    s.mean = total / static_cast<double>(sorted.size()) * 1000;
    s.p50 = rank(0.50);
    s.p95 = rank(0.95);
    s.p99 = rank(0.99);
    s.max = sorted.back() * 1000;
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
