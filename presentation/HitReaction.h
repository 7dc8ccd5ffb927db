#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "presentation/VisualRandom.h"

class FighterBrain;

// What a blow looks like on the fighter that takes it: a white flash and a squash of its body and the
// damage figure popping up over it; when the blow fells it, a bigger figure and a short camera punch. It
// watches the fighter's life from frame to frame, so the fight itself needs no hook for it. Blows that land
// close together show as one figure, their sum, so a busy melee stays readable.
class HitReaction : public Component {
  public:
    // The game's generator for its random looks (VisualRandom), handed over as it is made.
    void useRandom(VisualRandom& random) { random_ = &random; }
    static constexpr const char* labelLayer = "Floating";

  protected:
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    float draw(float lo, float hi) { return VisualRandom::range(random_, ownRandom_, lo, hi); }
    VisualRandom* random_ = nullptr;
    std::unique_ptr<Random> ownRandom_;
    void showDamage(int32_t damage, bool fatal);
    FighterBrain* ai_ = nullptr;
    int32_t lastLife_ = 0;
    int32_t pending_ = 0;  // damage taken since the last figure shown
    float quiet_ = 0;      // seconds until the next figure may show
};
