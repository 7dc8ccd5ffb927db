#pragma once
#include "levels/FormationHost.h"

class FightStage;
class ArmyManager;
class PlayerSettings;

// The formations' view of the running game: enemy units go through the army manager's creation operations,
// the level from the player's data, the retry flag from the fight stage.
class ArmyFormationHost : public FormationHost {
  public:
    ArmyFormationHost(ArmyManager& army, const FightStage& field, const PlayerSettings* playerSettings)
        : army_(army), field_(field), permData_(playerSettings) {}
    void generateClamped(bool melee, int index, const std::string& coord) override;
    bool generateScaled(bool melee, int index, const std::string& coord, float scale) override;
    int meleeCatalogueSize() const override;
    int fireCatalogueSize() const override;
    std::vector<int> playerPositions() const override;
    int playerArmyCount() const override;
    int enemyArmyCount() const override;
    int meleeMaxUp() const override;
    int fireMaxUp() const override;
    int savedLevel() const override;
    int randomRange(int minInclusive, int maxExclusive) override;
    bool isFail() const override;

  private:
    ArmyManager& army() const { return army_; }
    ArmyManager& army_;
    const FightStage& field_;
    const PlayerSettings* permData_;
};
