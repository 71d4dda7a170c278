// The engine's random numbers, seedable for repeatable runs.
#pragma once

#include <cstdint>
#include <random>

class RandomSource {
public:
    explicit RandomSource(std::uint32_t seed = 12345) : rng_(seed) {}
    void seed(std::uint32_t s) { rng_.seed(s); }
    // Integer in [min, max); min itself when the range is empty.
    int range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(rng_);
    }
    // Float in [min, max], both ends included.
    float range(float min, float max) {
        if (max <= min) return min;
        float u = static_cast<float>(rng_() - rng_.min()) / static_cast<float>(rng_.max() - rng_.min());
        return min + (max - min) * u;
    }
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937 rng_;
};

namespace Random {
int Range(int min, int max);
float Range(float min, float max);
float value();
}  // namespace Random
