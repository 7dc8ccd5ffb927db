#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"

class FighterBrain;

// A fighter's procedural animation: one animation per cycle, chosen by its status (FighterBrain on the same
// object). Part 0 swings and lunges; parts 1 and 2 pulse. The melee lunge (kind 5) is also the moment the
// fighter deals its strike. The content sets its moves before the first frame; part 0 must sit at the
// fighter's origin, since the lunge moves it out from and back to the fighter's position.
class FighterAnimation : public Component {
  public:
    struct Moves {
        std::vector<GameObject*> parts;  // children of the fighter; 0 swings and lunges, 1 and 2 pulse
        float cycleSeconds = 1;          // seconds between cycles; 0.8 while attacking
        // Animation kind per status: 1 swing, 2 twin pulse, 3 twin x pulse, 4 single x pulse, 5 lunge;
        // others none.
        int32_t idle = 0, victory = 0, attack = 0, run = 0;
        float swingSeconds = 0.2f;  // seconds per half swing
        float swingDegrees = 30;
    };

    void setMoves(Moves moves);
    const Moves& moves() const { return moves_; }
    // The fighter's own angle in [0, 360), taken before its first frame: the swing comes back to it.
    float startRotation() const { return startRotation_; }

    Routine startAnim();
    // Replaces the running routine, so that the attack animation starts at once.
    void restartCR();
    void startAnim(int selection);
    void startIdleAnim() { startAnim(moves_.idle); }
    void startVictoryAnim() { startAnim(moves_.victory); }
    void startAttackAnim() { startAnim(moves_.attack); }
    void startRunAnim() { startAnim(moves_.run); }
    void leftToRightAnim();
    void twinWeaponAnim();
    void twinScaleUpDown();
    void oneScaleUpDown();
    void forwardAndBack();

  protected:
    void start() override;

  private:
    int status() const;
    GameObject* part(size_t index) const;
    FighterBrain* ai() const;

    Moves moves_;
    float cycle_ = 1;          // the cycle in force: the moves' own, or 0.8 while attacking
    float restCycle_ = 0;      // the moves' cycle, as it stood when the first cycle began
    float startRotation_ = 0;  // the fighter's own angle in [0, 360), taken before the first frame
    RoutineHandle cycleRoutine_;
    Subscription attackBegan_;
};
