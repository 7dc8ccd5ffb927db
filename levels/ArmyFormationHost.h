#pragma once
#include "levels/FormationHost.h"

class CharacterManager;
class GlobalManager;

// The formations' view of the running game: enemy units go through the army manager's creation operations,
// progress and the retry flag come from the controller.
class ArmyFormationHost : public FormationHost {
  public:
    explicit ArmyFormationHost(GlobalManager& gm) : gm_(gm) {}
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
    CharacterManager& army() const;
    GlobalManager& gm_;
};
