/*
 * Answers the formations' questions by forwarding them to the army manager, the fight stage or the
 * player's data, and keeps no state beyond those three links. The melee flag is turned into a
 * family before either creation call. Counts and positions are read afresh on each call, so they
 * change as units are placed.
 */
#include "levels/ArmyFormationHost.h"

#include "army/ArmyManager.h"
#include "army/FightStage.h"
#include "army/FighterFamily.h"
#include "battle/FighterBrain.h"
#include "game/PlayerSettings.h"
#include "game/Wiring.h"
#include "platform/engine/Engine.h"

namespace {

// The formation tables are written for the two families, the letters M and F of their notation.
FamilyId familyOfNotation(bool melee) {
    return melee ? FamilyId::melee : FamilyId::ranged;
}

}  // namespace

void ArmyFormationHost::generateClamped(bool melee, int index, const std::string& coord) {
    army().generateClamped(familyOfNotation(melee), index, false, coord);
}

bool ArmyFormationHost::generateScaled(bool melee, int index, const std::string& coord, float scale) {
    FamilyId family = familyOfNotation(melee);
    // An index outside the catalogue is refused before the manager is asked: with 20 entries, 19
    // passes while 20 and -1 return false.
    if (index < 0 || index >= static_cast<int>(army().catalogue(family).size())) return false;
    return army().generateChar(index, false, family, coord, scale) != nullptr;
}

int ArmyFormationHost::meleeCatalogueSize() const {
    return static_cast<int>(army().catalogue(FamilyId::melee).size());
}
int ArmyFormationHost::fireCatalogueSize() const {
    return static_cast<int>(army().catalogue(FamilyId::ranged).size());
}

std::vector<int> ArmyFormationHost::playerPositions() const {
    std::vector<int> positions;
    for (auto& unit : army().playerFighters()) {
        FighterBrain* ai = unit ? unit->getComponent<FighterBrain>() : nullptr;
        // Units without a brain or a record are skipped, so this list can be shorter than
        // playerArmyCount().
        if (ai && ai->record())
            positions.push_back(positionOf(ai->record()->id, familyOf(ai->record()->family)));
    }
    return positions;
}

int ArmyFormationHost::playerArmyCount() const {
    return static_cast<int>(army().playerFighters().size());
}
int ArmyFormationHost::enemyArmyCount() const {
    return static_cast<int>(army().enemyFighters().size());
}
int ArmyFormationHost::meleeMaxUp() const {
    return army().stock(FamilyId::melee).maxUp;
}
int ArmyFormationHost::fireMaxUp() const {
    // This is an id and not yet a position; LevelBalance::putExtra converts it with positionOf.
    return army().stock(FamilyId::ranged).maxUp;
}
int ArmyFormationHost::savedLevel() const {
    return wired(permData_, "permData").savedLevel();
}
int ArmyFormationHost::randomRange(int minInclusive, int maxExclusive) {
    return army_.engine().random().range(minInclusive, maxExclusive);
}
bool ArmyFormationHost::isFail() const {
    return field_.lastFightLost();
}
