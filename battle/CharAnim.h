#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"

class CharAI;

// A fighter's procedural animation: one animation per cycle, chosen by its status (CharAI on the same
// object). Part 0 swings and lunges; parts 1 and 2 pulse. The melee lunge (kind 5) is also the moment the
// fighter deals its strike. The content sets the parts, triggFreq and the four kinds; part 0 must sit at the
// fighter's origin, since the lunge moves it out from and back to the fighter's position.
class CharAnim : public Component {
  public:
    std::vector<GameObject*> charParts;  // children of the fighter; 0 swings and lunges, 1 and 2 pulse
    float triggFreq = 1;                 // seconds between cycles; 0.8 while attacking
    // Animation kind per status: 1 swing, 2 twin pulse, 3 twin x pulse, 4 single x pulse, 5 lunge; others
    // none.
    int32_t idleAnim = 0, victoryAnim = 0, attackAnim = 0, runAnim = 0;
    float leftRightSpeed = 0.2f;  // seconds per half swing
    float leftRightAngle = 30;    // degrees
    RoutineHandle animCR;
    float startRotation = 0;  // the fighter's own angle in [0, 360), taken before the first frame
    float trigFreqOrj = 0;    // the template's triggFreq

    Routine startAnim();
    // Replaces the running routine, so that the attack animation starts at once.
    void restartCR();
    void startAnim(int selection);
    void startidleAnim() { startAnim(idleAnim); }
    void startVictoryAnim() { startAnim(victoryAnim); }
    void startAttackAnim() { startAnim(attackAnim); }
    void startrunAnim() { startAnim(runAnim); }
    void lefToRightAnim();
    void twinWeaponAnim();
    void twinscaleUpDown();
    void onescaleUpDown();
    void forwardAndBack();

  protected:
    void start() override;

  private:
    int status() const;
    GameObject* part(size_t index) const;
    CharAI* ai() const;

    Subscription attackBegan_;
};
