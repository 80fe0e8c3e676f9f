#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The engine's seedable random source.
class Random {
public:
    explicit Random(uint32_t seed = 5489u) : gen_(seed) {}
    void seed(uint32_t s) { gen_.seed(s); }
    // Integer in [min, maxExclusive); returns min when the range is empty.
    int range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        return std::uniform_int_distribution<int>(min, maxExclusive - 1)(gen_);
    }
    // Float in [min, max], both ends included.
    float range(float min, float max) {
        if (max <= min) return min;
        float v = std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0f))(gen_);
        return v > max ? max : v;
    }
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937 gen_;
};

} // namespace engine
