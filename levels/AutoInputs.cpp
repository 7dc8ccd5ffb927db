/*
 * Derives the position values that the formation notation refers to from the player's two best
 * positions and the host's catalogue sizes.
 */
#include "levels/AutoInputs.h"

#include <algorithm>

#include "levels/FormationHost.h"

AutoInputs AutoInputs::make(int maxMelee, int maxFire, int maxBack, const FormationHost& host) {
    // With 20 catalogue entries 18 becomes 19, but 19 stays 19. A ranged position of -1000 becomes
    // -999, still below every catalogue index.
    auto nextWithin = [](int position, int catalogueSize) {
        return position + 1 < catalogueSize ? position + 1 : position;
    };
    AutoInputs inputs;
    inputs.melee = maxMelee;
    inputs.fire = maxFire;
    inputs.best = std::max(maxMelee, maxFire);
    // H+ is measured against the melee catalogue even where it places a ranged unit.
    inputs.bestPlus = nextWithin(inputs.best, host.meleeCatalogueSize());
    inputs.meleePlus = nextWithin(maxMelee, host.meleeCatalogueSize());
    inputs.firePlus = nextWithin(maxFire, host.fireCatalogueSize());
    inputs.back = maxBack;
    return inputs;
}
