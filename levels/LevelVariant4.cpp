/*
 * Places rows of table 4 by way of the shared tables.
 */
#include "levels/LevelVariant4.h"

#include "levels/FixedFormationTable.h"

void LevelVariant4::init(int level) {
    FixedFormationTable::variant(4).place(level, host);
}
