/*
 * Copies levelPoints into theArmy before sorting, because points is already moved from.
 */
#include "levels/SmartLevel.h"

#include <algorithm>
#include <functional>

SmartLevel::SmartLevel(std::vector<int> points) : levelPoints(std::move(points)), theArmy(levelPoints) {
    std::sort(theArmy.begin(), theArmy.end(), std::greater<int>());
}
