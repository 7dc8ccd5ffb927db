/*
 * Turns the player's best positions into inputs for the level's table row, if any.
 */
#include "levels/RowGenerator.h"

#include "levels/AutoTable.h"

void RowGenerator::init(int level, int maxMelee, int maxFire, int maxBack) {
    const AutoRow* row = AutoTable::generator(1).row(level);
    if (row) row->perform(AutoInputs::make(maxMelee, maxFire, maxBack, host), host);
}
