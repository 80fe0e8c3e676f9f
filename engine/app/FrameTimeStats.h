#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Frame intervals (seconds) collected over a run and summarised: how smooth play was,
// not only how fast on average.
class FrameTimeStats {
public:
    struct Summary {
        size_t frames = 0;
        double mean = 0, p50 = 0, p95 = 0, p99 = 0, max = 0; // milliseconds
        double fps = 0;                                      // frames per second of the mean
    };

    void add(double seconds) { samples_.push_back(seconds); }
    void clear() { samples_.clear(); }
    size_t size() const { return samples_.size(); }

    // Percentiles by the nearest-rank rule; all zero when nothing was added.
    Summary summary() const;
    // One line: "frames 600, mean 16.67 ms (60.0 fps), p50 16.66, p95 16.90, p99 17.20, max 18.01 ms".
    static std::string format(const Summary& s);

private:
    std::vector<double> samples_;
};

} // namespace engine
