#pragma once
#include <cstdint>

#include "army/CatalogueEntry.h"
#include "battle/ShotBorders.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vec3.h"

class FightStage;

// A projectile in flight: straight on at constant speed until a fighter of the other side takes it (the
// fighter decides, see FighterBrain) or it leaves the rectangle of the four border markers under the main
// camera. The firing fighter launches it right after creating it, before its first frame. The object needs a
// tag containing "bullet", a kinematic body and a trigger collider.
class ProjectileMover : public Component {
  public:
    // owner: record of the firing fighter (not owned; null for nobody's), enemy: its side, direction: a unit
    // vector, or zero: then the projectile stays where it is; speed in world units per second; the stage's
    // main camera holds the markers (without one, the scene's).
    void launch(const CatalogueEntry* owner, bool enemy, Vec3 direction, float speed,
                FightStage* stage = nullptr);

    const CatalogueEntry* owner() const { return owner_; }
    bool isEnemy() const { return enemy_; }
    Vec3 direction() const { return direction_; }
    // It dealt its damage: it deals none again.
    bool spent() const { return hits_ > 0; }
    void markSpent() { ++hits_; }

  protected:
    void start() override;
    void update() override;

  private:
    bool outside(Vec3 worldPosition);

    const CatalogueEntry* owner_ = nullptr;
    bool enemy_ = false;
    Vec3 direction_{};
    float speed_ = 0;
    int32_t hits_ = 0;
    FightStage* stage_ = nullptr;
    Ref<GameObject> leftMarker_, rightMarker_, lowerMarker_, upperMarker_;

    Ref<ShotBorders> sharedBorders_;   // the reading of its container, shared by the game's projectiles
    ShotBorders::Reading ownBorders_;  // for a projectile made outside that container
};
