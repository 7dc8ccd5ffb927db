#pragma once
#include "platform/engine/Component.h"

// The streak behind a shot: turns the object's "trail" children to point back along the shot's flight and
// lays them out behind it, each `length` world units long at the shot's world scale 1. The shot never
// turns, so this is done once, when it starts; the shot's direction comes from its ProjectileMover.
class Trail : public Component {
  protected:
    void start() override;

  private:
    static constexpr float length = 0.55f;
};
