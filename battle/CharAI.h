#pragma once
#include <cstdint>
#include <string>

#include "army/Character.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Vec2.h"

class FightStage;
class CharAnim;
class CharacterManager;
class Rigidbody2D;

// The behaviour of every fighter on the board (ally or enemy, melee, ranged or rocket): identity, life,
// target choice, turning, walking or firing, taking hits; also its trigger contacts with cells and
// projectiles. The army manager creates fighters, hands them their collaborators and calls setMe right after
// creation, before the first frame. The fighter reads the army lists and the fight flag through them; its
// fighter parts (animation, look, hit reaction) and its projectiles reach them through it. Distances are
// world units, angles degrees about z, times game seconds. A destroyed fighter counts as gone from the moment
// it is destroyed.
class CharAI : public Component {
  public:
    Rigidbody2D* rb = nullptr;
    CharAnim* charAnim = nullptr;
    const Character* me = nullptr;
    int32_t currentLife = 0;
    bool amIEnemy = false;
    GameObject* currentCell = nullptr;
    bool upgradable = false;
    Ref<GameObject> merged;
    std::string cloneId;
    std::string name;
    float scaleFact = 1;
    float rotSpeed = 15;
    float moveSpeed = 2.5f;
    int32_t namluCount = 0;
    GameObject* namlu = nullptr;
    GameObject* namlu2 = nullptr;
    GameObject* namlu3 = nullptr;
    GameObject* namlu4 = nullptr;
    GameObject* firePoint = nullptr;
    GameObject* firePoint2 = nullptr;
    GameObject* firePoint3 = nullptr;
    GameObject* firePoint4 = nullptr;
    int32_t status = 0;
    Vec2 movement{};
    float targetDistance = 0;
    float lastCalledTime = -2;
    Ref<GameObject> lastClosestObject;
    Ref<GameObject> currentTarget;
    float timeBtwShots = 0;
    // Collaborators, handed over by whoever makes the fighter (CharacterManager::equip).
    FightStage* controller = nullptr;  // the fight flag, the camera shake, the projectile container
    CharacterManager* army = nullptr;  // also announces the fighter's hits and shots (its signals)

    void setMe(const Character& newMe);
    GameObject* getClosest();
    void setTarget();
    void move(Vec2 direction);
    void hit();
    void getHit(const Character& hitterMe);
    bool isLastEvol() const;
    void shake(float duration, float magnitude);
    Routine ShakeNow(float duration, float magnitude);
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
    void enterCell(GameObject& cell);
    void onBullet(GameObject& bullet);
    void turnTowards(Vec3 targetPosition);
    void die();
    void endRocket();
    bool hasTarget() const;
    bool gone() const;
};
