/*
 * Places rows of table 2 by way of the shared tables.
 */
#include "levels/LevelVariant2.h"

#include "levels/FixedFormationTable.h"

void LevelVariant2::init(int level) {
    FixedFormationTable::variant(2).place(level, host);
}
