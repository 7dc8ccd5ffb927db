#pragma once
#include <memory>
#include <string>
#include <vector>

#include "levels/Auto3.h"
#include "levels/SmartLevel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Signal.h"

class ArmyFormationHost;
class FightStage;
class CharacterManager;
class PermData;
struct Template;

// Dresses the arena for each level (two background pieces in the stage's colours, the stage's statue) and
// puts the enemy army on the enemy grid.
class LevelGenerator : public Component {
  public:
    int levelPeriod = 5;
    std::vector<GameObject*> statues;
    int maxBack = 4;
    int failCount = 0;
    int wincount = 0;
    const Template* freearea = nullptr;
    // Collaborators, handed over by the scene's builder.
    FightStage* controller = nullptr;         // the camera and the retry flag
    CharacterManager* charManager = nullptr;  // makes the enemy army
    const PermData* permData = nullptr;       // the saved level
    GameObject* spawnAreaEnvironment = nullptr;
    GameObject* spawnAreaBullets = nullptr;
    std::vector<Ref<GameObject>> spawnedBgs;
    std::unique_ptr<Auto3> auto3;

    LevelGenerator();
    ~LevelGenerator() override;

    void initLevel();
    void clearBgs();
    void statueActivator();
    void initEnemy(int level, bool isFail);
    void getRandomLevel(int maxMelee, int maxFire, bool isFail);
    void putExtra(const std::vector<std::string>& freeAreas, int maxChar, int maxDiff);
    void putExtra(const std::vector<std::string>& freeAreas) { putExtra(freeAreas, 8, 2); }
    void putExtra(const std::vector<std::string>& freeAreas, int maxDiff) { putExtra(freeAreas, 8, maxDiff); }
    void reduceEnemyHealth();
    const SmartLevel* getProperLevel(const std::vector<SmartLevel>& list, int max);
    bool canEnemyWins(const std::vector<int>& targetSubs, int max);
    static bool canEnemyWins(const std::vector<int>& targetSubs, const std::vector<int>& myArmy, int step,
                             int max);
    // The stage shown now: (savedLevel - 1) / levelPeriod.
    int stage() const;

    // The two background pieces of a level were placed (first the lower one), before they are listed.
    Signal<GameObject&, GameObject&> backgroundPlaced;

  protected:
    void start() override;

  private:
    CharacterManager& armyManager() const;
    int savedLevel() const;
    FormationHost& host();
    void recordEnemyArmy();
    GameObject* placePiece(const char* name, float x, float y);
    std::unique_ptr<ArmyFormationHost> host_;
};
