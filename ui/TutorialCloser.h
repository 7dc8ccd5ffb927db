#pragma once
#include "platform/engine/Component.h"

class ArmyManager;
class LevelLoop;
class PlayerSettings;

// Hides a tutorial hand once its moment has passed, checked every frame. It knows its hand by the name of
// the object it sits on: on a "tutorialhand2" object it hides that object when the level is past 1 or a
// fight has started; on a "tutorialhand3" object it hides the object's parent (the level-2 purchase hint)
// unless the level is 2, no fight has started and neither purchase counter has passed 1. On any other
// object it does nothing.
class TutorialCloser : public Component {
  public:
    // Collaborators, handed over by the scene's builder.
    void wire(const LevelLoop* loop, PlayerSettings* data, ArmyManager* army) {
        loop_ = loop;
        data_ = data;
        army_ = army;
    }

  protected:
    void update() override;

  private:
    const LevelLoop* loop_ = nullptr;
    PlayerSettings* data_ = nullptr;
    ArmyManager* army_ = nullptr;
};
