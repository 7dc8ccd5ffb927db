#pragma once
#include <cstdint>

// The random numbers of purely visual things (debris, sparks, smoke): a generator of their own, so that
// drawing more or fewer particles never moves the game's own sequence (Engine::random), which decides the
// fight. Seeded with a constant when a game scene is built, so screenshots of a seeded run repeat too.
// Main thread only.
class VisualRandom {
  public:
    static void reseed(uint64_t seed = 1);
    // Uniform in [lo, hi].
    static float range(float lo, float hi);
};
