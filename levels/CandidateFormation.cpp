/*
 * theArmy is copied from levelPoints, so only the copy is sorted.
 */
#include "levels/CandidateFormation.h"

#include <algorithm>
#include <functional>

CandidateFormation::CandidateFormation(std::vector<int> points)
    : levelPoints(std::move(points)), theArmy(levelPoints) {
    std::sort(theArmy.begin(), theArmy.end(), std::greater<int>());
}
