/*
 * Places rows of table 1 by way of the shared tables.
 */
#include "levels/LevelVariant1.h"

#include "levels/FixedFormationTable.h"

void LevelVariant1::init(int level) {
    FixedFormationTable::variant(1).place(level, host);
}
