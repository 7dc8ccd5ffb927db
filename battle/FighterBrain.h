#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "army/CatalogueEntry.h"
#include "army/Fighter.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "platform/engine/Vec2.h"

class FightStage;
class ArmyManager;
class Rigidbody2D;

// The behaviour of every fighter on the board (ally or enemy, melee, ranged or rocket): identity, life,
// target choice, turning, walking or firing, taking hits; also its trigger contacts with cells and
// projectiles. The army manager creates fighters, hands them their collaborators (join) and places them
// (enlist) right after creation, before the first frame. The fighter reads the army lists and the fight flag
// through them; its fighter parts (animation, look, hit reaction) and its projectiles reach them through it.
// Distances are world units, angles degrees about z, times game seconds. A destroyed fighter counts as gone
// from the moment it is destroyed.
class FighterBrain : public Component, public Fighter {
  public:
    static constexpr int maxBarrels = 4;

    // It has just come within reach of its target and starts attacking (its animation starts the attack's
    // cycle at once).
    Signal<> attackBegan;

    // The army's view (Fighter).
    const CatalogueEntry* record() const override { return record_; }
    bool isEnemy() const override { return enemy_; }
    const std::string& cloneId() const override { return cloneId_; }
    float sizeFactor() const override { return sizeFactor_; }
    GridStanding& standing() override { return standing_; }
    const GridStanding& standing() const override { return standing_; }
    GameObject& object() override { return gameObject(); }
    void join(ArmyManager& army, FightStage* stage) override;
    void enlist(const CatalogueEntry& record, GameObject* cell, bool enemy, float sizeFactor) override;

    // Its collaborators, for its parts (look, hit reaction) to reach; null before join.
    FightStage* stage() const { return stage_; }
    ArmyManager* army() const { return army_; }

    // Fights as newRecord from now on, at its full life.
    void setMe(const CatalogueEntry& newRecord);
    void setSide(bool enemy) { enemy_ = enemy; }

    int32_t life() const { return life_; }
    void setLife(int32_t life) { life_ = life; }
    int status() const { return status_; }
    // The heading it walks or strikes along: a unit vector towards its target, zero before it has one.
    Vec2 heading() const { return heading_; }
    GameObject* target() const { return target_.get(); }
    float moveSpeed() const { return moveSpeed_; }
    void setMoveSpeed(float speed) { moveSpeed_ = speed; }

    // Its guns, set up by whoever builds the fighter: barrel index's object and the point its shots leave
    // from. barrelsInUse of them fire a volley (the record's count, 1 to maxBarrels).
    void mountBarrel(int index, GameObject* barrel, GameObject* firePoint);
    void setBarrelsInUse(int count) { barrelsInUse_ = count; }
    int barrelsInUse() const { return barrelsInUse_; }
    GameObject* barrel(int index) const;
    GameObject* firePoint(int index) const;

    GameObject* getClosest();
    void setTarget();
    void move(Vec2 direction);
    void hit();
    void getHit(const CatalogueEntry& hitter);
    // The spark of a blow or shot arriving at at.
    void showHitEffect(Vec3 at);
    bool isLastEvol() const;
    void shake(float duration, float magnitude);
    Routine shakeNow(float duration, float magnitude);
    Routine spawnProcess();
    void spawner(GameObject* barrel, GameObject* point);
    int64_t nanoTime() const;

  protected:
    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider2D& other) override;

  private:
    struct Gun {
        GameObject* barrel = nullptr;
        GameObject* firePoint = nullptr;
    };

    void enterCell(GameObject& cell);
    void onBullet(GameObject& bullet);
    void turnTowards(Vec3 targetPosition);
    void die();
    void endRocket();
    bool hasTarget() const;
    bool gone() const;

    // Collaborators, handed over by whoever makes the fighter (ArmyManager::equip).
    FightStage* stage_ = nullptr;  // the fight flag, the camera shake, the projectile container
    ArmyManager* army_ = nullptr;  // also announces the fighter's hits and shots (its signals)
    Rigidbody2D* body_ = nullptr;

    const CatalogueEntry* record_ = nullptr;
    int32_t life_ = 0;
    bool enemy_ = false;
    GridStanding standing_;
    std::string cloneId_;
    std::string objectName_;
    float sizeFactor_ = 1;
    float turnRate_ = 15;
    float moveSpeed_ = 2.5f;
    std::array<Gun, maxBarrels> guns_{};
    int32_t barrelsInUse_ = 0;
    int status_ = 0;
    Vec2 heading_{};
    float targetDistance_ = 0;
    float closestFoundAt_ = -2;
    Ref<GameObject> closest_;
    Ref<GameObject> target_;
    float secondsBetweenShots_ = 0;
};
