#pragma once
#include "platform/engine/Component.h"
#include "presentation/VisualRandom.h"

class FighterBrain;

// Puffs of smoke left behind a flying rocket: while its fighter runs at a target, every `every` seconds a
// grey puff appears at the tail and swells and fades where it was left.
class SmokeTrail : public Component {
  public:
    // The game's generator for its random looks (VisualRandom), handed over as it is made.
    void useRandom(VisualRandom& random) { random_ = &random; }
    // Where the puffs come out; set once by the fighter builder.
    void puffFrom(GameObject* tail) { tail_ = tail; }
    static constexpr const char* smokeLayer = "Effects";

  protected:
    void start() override;
    void update() override;

  private:
    float draw(float lo, float hi) { return VisualRandom::range(random_, ownRandom_, lo, hi); }
    VisualRandom* random_ = nullptr;
    std::unique_ptr<Random> ownRandom_;
    void puff();
    static constexpr float every = 0.035f;  // seconds between puffs
    GameObject* tail_ = nullptr;
    FighterBrain* ai_ = nullptr;
    float wait_ = 0;
};
