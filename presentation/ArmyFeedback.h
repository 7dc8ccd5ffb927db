#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"

class ArmyManager;
class PlayerSettings;
class RocketManager;
class SoundManager;
class VisualRandom;
class GameObject;

// The sounds and haptic pulses of the armies: it listens to what the army manager and the rocket stock
// announce and plays what each moment has, at that moment. It also hands the fighters and effects the army
// makes what their presentation parts read: a merge label its army, the random looks the game's visual
// generator. Lives on the game controller's object; the scene's builder wires it, then hands it the
// publishers.
class ArmyFeedback : public Component {
  public:
    // playerSettings holds the vibration setting; visuals may be absent (the parts then draw for themselves).
    void wire(SoundManager* sounds, PlayerSettings* playerSettings, VisualRandom* visuals);
    void listenTo(ArmyManager& army, RocketManager& rockets);

  private:
    void equip(GameObject& made, ArmyManager& army) const;
    void pulse() const;
    void play(void (SoundManager::*sound)()) const;

    SoundManager* sounds_ = nullptr;
    PlayerSettings* permData_ = nullptr;
    VisualRandom* visuals_ = nullptr;
    std::vector<Subscription> subscriptions_;
};
