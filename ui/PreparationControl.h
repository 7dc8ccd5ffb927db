#pragma once
#include "platform/engine/Component.h"

class LevelLoop;

// Keeps a control to the preparation screen: while a fight runs it is scaled to nothing, so it is neither
// seen nor pressed, and it comes back at its resting scale once the next level is prepared.
class PreparationControl : public Component {
  public:
    const LevelLoop* loop = nullptr;  // handed over by the scene's builder

  protected:
    void update() override;
};
