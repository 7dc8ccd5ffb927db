#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"

class CharacterManager;
class PermData;
class RocketManager;
class SoundManager;

// The sounds and haptic pulses of the armies: it listens to what the army manager and the rocket stock
// announce and plays what each moment has, at that moment. It also hands the merge label of a merge's
// effect the army it reads. Lives on the game controller's object; the
// scene's builder hands it the sound manager and the player data, then the publishers.
class ArmyFeedback : public Component {
  public:
    SoundManager* sounds = nullptr;
    PermData* permData = nullptr;  // the vibration setting

    void listenTo(CharacterManager& army, RocketManager& rockets);

  private:
    void pulse() const;
    void play(void (SoundManager::*sound)()) const;

    std::vector<Subscription> subscriptions_;
};
