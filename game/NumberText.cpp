/*
 * Cuts digits by integer division: 1250 gives 1.2k, 999999 gives 999.9k, negatives print whole.
 */
#include "game/NumberText.h"

std::string NumberText::shortForm(int32_t val) {
    if (val >= 1000000)
        return std::to_string(val / 1000000) + "." + std::to_string((val % 1000000) / 100000) + "M";
    if (val >= 1000) return std::to_string(val / 1000) + "." + std::to_string((val % 1000) / 100) + "k";
    return std::to_string(val);
}
