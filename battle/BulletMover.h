#pragma once
#include <cstdint>

#include "army/Character.h"
#include "battle/ShotBorders.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vec3.h"

class FightStage;

// A projectile in flight: straight on at constant speed until a fighter of the other side takes it (the
// fighter decides, see CharAI) or it leaves the rectangle of the four border markers under the main camera.
// The firing fighter sets every field but the markers right after creating it, before its first frame. The
// object needs a tag containing "bullet", a kinematic body and a trigger collider.
class BulletMover : public Component {
  public:
    const Character* owner = nullptr;  // record of the firing fighter; not owned
    bool amIEnemy = false;             // side of the firing fighter
    Vec3 direction{};                  // unit vector, or zero: then the projectile stays where it is
    float speed = 0;                   // world units per second
    int32_t hitCount = 0;              // deals damage only while 0 or less
    FightStage* controller = nullptr;  // its main camera holds the markers; without one, the scene's
    Ref<GameObject> destroyx1, destroyx2, destroyy1, destroyy2;  // left, right, lower, upper border

  protected:
    void start() override;
    void update() override;

  private:
    bool outside(Vec3 worldPosition);

    Ref<ShotBorders> sharedBorders_;   // the reading of its container, shared by the game's projectiles
    ShotBorders::Reading ownBorders_;  // for a projectile made outside that container
};
