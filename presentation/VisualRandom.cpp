#include "presentation/VisualRandom.h"

#include "platform/engine/Random.h"

namespace {
Random& generator() {
    static Random r(1);
    return r;
}
}  // namespace

void VisualRandom::reseed(uint64_t seed) {
    generator().seed(seed);
}

float VisualRandom::range(float lo, float hi) {
    return generator().range(lo, hi);
}
