#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "levels/CandidateFormation.h"
#include "levels/TemplateGenerator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Signal.h"

class ArmyFormationHost;
class FightStage;
class ArmyManager;
class PlayerSettings;
struct Template;

// Dresses the arena for each level (two background pieces in the stage's colours, the stage's statue) and
// puts the enemy army on the enemy grid.
class LevelGenerator : public Component {
  public:
    // What the scene's builder hands over: the collaborators and the arena's pieces.
    struct Collaborators {
        FightStage* controller = nullptr;            // the camera and the retry flag
        ArmyManager* army = nullptr;                 // makes the enemy army
        const PlayerSettings* data = nullptr;        // the saved level
        std::vector<GameObject*> statues;            // one per stage, in order
        const Template* freeArea = nullptr;          // a background piece
        GameObject* spawnAreaEnvironment = nullptr;  // holds the background pieces
        GameObject* spawnAreaBullets = nullptr;      // holds the projectiles in flight
    };
    void wire(Collaborators with) { with_ = std::move(with); }
    const Collaborators& collaborators() const { return with_; }

    // Levels per stage (statue and colours); a period below 1 counts as the usual 5.
    int levelPeriod() const { return levelPeriod_ > 0 ? levelPeriod_ : 5; }
    void setLevelPeriod(int levels) { levelPeriod_ = levels; }
    int maxBack() const { return maxBack_; }

    // Wins in a row and defeats of the current level, as the enemy formations use them.
    int winCount() const { return winCount_; }
    int failCount() const { return failCount_; }
    void countWin() { ++winCount_; }
    void clearFailures() { failCount_ = 0; }
    // A defeat given up on (no thanks): one more failure, and the run of wins is over.
    void countFailure();
    // Puts the counts where a run or a test wants to start from.
    void setCounts(int wins, int failures);

    // The background pieces of the current level, the lower first.
    const std::vector<Ref<GameObject>>& backgrounds() const { return backgrounds_; }

    LevelGenerator();
    ~LevelGenerator() override;

    void initLevel();
    void clearBackgrounds();
    void statueActivator();
    void initEnemy(int level, bool isFail);
    void getRandomLevel(int maxMelee, int maxFire, bool isFail);
    void putExtra(const std::vector<std::string>& freeAreas, int maxChar, int maxDiff);
    void putExtra(const std::vector<std::string>& freeAreas) { putExtra(freeAreas, 8, 2); }
    void putExtra(const std::vector<std::string>& freeAreas, int maxDiff) { putExtra(freeAreas, 8, maxDiff); }
    void reduceEnemyHealth();
    const CandidateFormation* getProperLevel(const std::vector<CandidateFormation>& list, int max);
    bool canEnemyWin(const std::vector<int>& targetSubs, int max);
    static bool canEnemyWin(const std::vector<int>& targetSubs, const std::vector<int>& myArmy, int step,
                            int max);
    // The stage shown now: (savedLevel - 1) / levelPeriod.
    int stage() const;

    // The two background pieces of a level were placed (first the lower one), before they are listed.
    Signal<GameObject&, GameObject&> backgroundPlaced;

  protected:
    void start() override;

  private:
    ArmyManager& armyManager() const;
    int savedLevel() const;
    FormationHost& host();
    void recordEnemyArmy();
    GameObject* placePiece(const char* name, float x, float y);
    Collaborators with_;
    int levelPeriod_ = 5;
    int maxBack_ = 4;
    int failCount_ = 0;
    int winCount_ = 0;
    std::vector<Ref<GameObject>> backgrounds_;
    std::unique_ptr<TemplateGenerator> auto3_;
    std::unique_ptr<ArmyFormationHost> host_;
};
