/*
 * Places rows of table 3 by way of the shared tables.
 */
#include "levels/LevelVariant3.h"

#include "levels/FixedFormationTable.h"

void LevelVariant3::init(int level) {
    FixedFormationTable::variant(3).place(level, host);
}
