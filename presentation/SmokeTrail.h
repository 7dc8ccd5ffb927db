#pragma once
#include "platform/engine/Component.h"

class CharAI;

// Puffs of smoke left behind a flying rocket: while its fighter runs at a target, every `every` seconds a
// grey puff appears at the tail and swells and fades where it was left.
class SmokeTrail : public Component {
  public:
    GameObject* tail = nullptr;  // where the puffs come out
    float every = 0.035f;
    static constexpr const char* smokeLayer = "Effects";

  protected:
    void start() override;
    void update() override;

  private:
    void puff();
    CharAI* ai_ = nullptr;
    float wait_ = 0;
};
