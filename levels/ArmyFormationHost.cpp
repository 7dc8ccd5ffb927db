#include "levels/ArmyFormationHost.h"

#include "army/CharacterManager.h"
#include "army/FightStage.h"
#include "army/UnitCatalogue.h"
#include "battle/CharAI.h"
#include "game/PermData.h"
#include "game/Wiring.h"
#include "platform/engine/Engine.h"

void ArmyFormationHost::generateClamped(bool melee, int index, const std::string& coord) {
    if (melee)
        army().generateMelee(index, false, coord);
    else
        army().generateFire(index, false, coord);
}

bool ArmyFormationHost::generateScaled(bool melee, int index, const std::string& coord, float scale) {
    int size = melee ? meleeCatalogueSize() : fireCatalogueSize();
    if (index < 0 || index >= size) return false;
    return army().generateChar(index, false, melee, coord, scale) != nullptr;
}

int ArmyFormationHost::meleeCatalogueSize() const {
    return static_cast<int>(army().meleeChars.size());
}
int ArmyFormationHost::fireCatalogueSize() const {
    return static_cast<int>(army().fireChars.size());
}

std::vector<int> ArmyFormationHost::playerPositions() const {
    std::vector<int> positions;
    for (auto& unit : army().myArmy) {
        CharAI* ai = unit ? unit->getComponent<CharAI>() : nullptr;
        if (ai && ai->me) positions.push_back(UnitCatalogue::position(ai->me->id, ai->me->isMelee));
    }
    return positions;
}

int ArmyFormationHost::playerArmyCount() const {
    return static_cast<int>(army().myArmy.size());
}
int ArmyFormationHost::enemyArmyCount() const {
    return static_cast<int>(army().enemyArmy.size());
}
int ArmyFormationHost::meleeMaxUp() const {
    return army().meleeMaxUp;
}
int ArmyFormationHost::fireMaxUp() const {
    return army().fireMaxUp;
}
int ArmyFormationHost::savedLevel() const {
    return wired(permData_, "permData").savedLevel;
}
int ArmyFormationHost::randomRange(int minInclusive, int maxExclusive) {
    return army_.engine().random().range(minInclusive, maxExclusive);
}
bool ArmyFormationHost::isFail() const {
    return field_.lastFightLost();
}
