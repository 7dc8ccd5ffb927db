/*
 * Turns raw 64-bit draws of the engine into integers and floats within given bounds.
 */
#include "platform/engine/Random.h"

#include <algorithm>

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, as the distance between two ints can exceed an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the draw exactly uniform.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // With a span of 10 the last 6 raw values are redrawn, so one call may use several draws.
    uint64_t r;
    do r = engine_();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::value() {
    // The top 24 bits divided by their largest value reach both 0 and 1.
    return static_cast<float>((engine_() >> 40) / static_cast<double>((1ull << 24) - 1));
}

float Random::range(float minInclusive, float maxInclusive) {
    float r = minInclusive + (maxInclusive - minInclusive) * value();
    // Rounding of the product may step just past a bound.
    return std::clamp(r, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}
