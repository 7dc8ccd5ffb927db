#pragma once
#include <cstdint>
#include <random>

// The game's one random generator. Seeded once per run (--seed); the same seed and inputs give the same
// draws on every platform, since the ranges are computed here rather than by the standard distributions.
class Random {
  public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    float value();

  private:
    std::mt19937_64 engine_;
};
