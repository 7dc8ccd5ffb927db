/*
 * Fetches the row from generator 1's shared table and performs it with inputs built from this
 * call.
 */
#include "levels/Auto1.h"

#include "levels/AutoTable.h"

void Auto1::init(int level, int maxMelee, int maxFire, int maxBack) {
    const AutoRow* row = AutoTable::generator(1).row(level);
    if (row) row->perform(AutoInputs::make(maxMelee, maxFire, maxBack, host), host);
}
