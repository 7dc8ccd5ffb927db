/*
 * Performs the matching row of table 2; a missing row places nothing.
 */
#include "levels/GentleRowGenerator.h"

#include "levels/AutoTable.h"

void GentleRowGenerator::init(int level, int maxMelee, int maxFire, int maxBack) {
    const AutoRow* row = AutoTable::generator(2).row(level);
    if (row) row->perform(AutoInputs::make(maxMelee, maxFire, maxBack, host), host);
}
