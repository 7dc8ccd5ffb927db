/*
 * Draws one of six fixed layouts and fills it with units at or slightly below the player's best
 * position. The init method settles layout and position, the template methods give cells and
 * offsets, and each unit reaches the host as a Placement. The last draw is kept so that a retry
 * can repeat it.
 */
#include "levels/TemplateGenerator.h"

#include <algorithm>

#include "army/FighterFamily.h"
#include "levels/FormationHost.h"
#include "levels/Placement.h"

namespace {
constexpr int templateCount = 6;
// The largest offset in the templates is 3, so this floor keeps positions from going below 0.
constexpr int lowestMax = 3;
}  // namespace

void TemplateGenerator::init() {
    const int top = std::max(host.meleeMaxUp(), positionOf(host.fireMaxUp(), familyOf(FamilyId::ranged)));
    // Drawn on a retry too, where the result is dropped and lastRandom stays.
    int r = host.randomRange(1, templateCount + 1);
    while (r == lastRandom) r = host.randomRange(1, templateCount + 1);
    int chosen = r;
    int around = top;
    if (host.isFail()) {
        // Nothing recorded of the lost formation: rebuild it from what was placed last.
        chosen = lastRandom;
        around = lastMax;
    } else {
        lastRandom = r;
        lastMax = top;
    }
    // A retry before any draw has lastMax 0 and so places template 1 at position 3.
    const int max = std::max(around, lowestMax);
    switch (chosen) {
        case 1:
            template1(max);
            break;
        case 2:
            template2(max);
            break;
        case 3:
            template3(max);
            break;
        case 4:
            template4(max);
            break;
        case 5:
            template5(max);
            break;
        case 6:
            template6(max);
            break;
        default:
            break;
    }
}

void TemplateGenerator::template1(int max) {
    fire(max - 2, "00");
    melee(max, "12", 1.4f);
    fire(max - 2, "04");
}

void TemplateGenerator::template2(int max) {
    fire(max - 3, "00");
    fire(max - 2, "01");
    melee(max, "12");
    fire(max - 2, "03");
    fire(max - 3, "04");
}

void TemplateGenerator::template3(int max) {
    melee(max - 1, "01");
    melee(max, "02");
    melee(max - 1, "03");
    melee(max - 1, "12");
}

void TemplateGenerator::template4(int max) {
    fire(max - 3, "00");
    melee(max - 1, "11");
    melee(max, "22");
    melee(max - 1, "13");
    fire(max - 3, "04");
}

void TemplateGenerator::template5(int max) {
    melee(max - 2, "01");
    melee(max - 2, "03");
    melee(max - 1, "02");
    fire(max, "00", 1.2f);
    fire(max, "04", 1.2f);
}

void TemplateGenerator::template6(int max) {
    fire(max - 1, "10");
    melee(max, "12", 1.4f);
    fire(max - 2, "14");
}

void TemplateGenerator::fire(int index, const char* cell, float scale) {
    place(false, index, cell, scale);
}

void TemplateGenerator::melee(int index, const char* cell, float scale) {
    place(true, index, cell, scale);
}

void TemplateGenerator::place(bool isMelee, int index, const char* cell, float scale) {
    Placement placement{isMelee, index, cell, std::nullopt};
    // Left unset at 1, so the host clamps the position; a scaled unit outside the catalogue is
    // skipped instead, which can hit template5's ranged units when max comes from melee.
    if (scale != 1) placement.scale = scale;
    placement.place(host);
}
