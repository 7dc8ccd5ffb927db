#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Random.h"

// The random numbers of purely visual things (debris, sparks, smoke): a generator of their own, so that
// drawing more or fewer particles never moves the game's own sequence (Engine::random), which decides the
// fight. One per game, on the game controller's object, starting from the same seed whenever a game scene is
// built, so screenshots of a seeded run repeat too; the army feedback hands it to every fighter and effect
// the army makes. Main thread only.
class VisualRandom : public Component {
  public:
    void reseed(uint64_t seed = 1) { generator_.seed(seed); }
    // Uniform in [lo, hi].
    float range(float lo, float hi) { return generator_.range(lo, hi); }

    // A draw for a part: from shared once it was handed the game's generator, else from a generator of the
    // part's own, made at its first draw (a part made outside a game scene, as in a test's battlefield).
    static float range(VisualRandom* shared, std::unique_ptr<Random>& own, float lo, float hi);

  private:
    Random generator_{1};
};
