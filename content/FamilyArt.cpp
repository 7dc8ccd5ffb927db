/*
 * Sends each drawing question to the family's own code through switches without a default, so the
 * compiler can point out a family left out, and the returns after them are reached only by a value
 * outside the enum.
 */
#include "content/FamilyArt.h"

#include "content/FighterBuilder.h"
#include "content/MeleeSketch.h"
#include "content/RangedSketch.h"
#include "content/UiIcons.h"

const char* const* FamilyArt::gearNames(FamilyId family) {
    switch (family) {
        case FamilyId::melee:
            return MeleeSketch::gearNames;
        case FamilyId::ranged:
            return RangedSketch::gearNames;
    }
    return nullptr;
}

GameObject* FamilyArt::build(const FighterBuilder& builder, Scene& scene, const UnitLevel& level) {
    switch (level.record.family) {
        case FamilyId::melee:
            return builder.melee(scene, level);
        case FamilyId::ranged:
            return builder.ranged(scene, level);
    }
    return nullptr;
}

Sketch FamilyArt::sketch(const FighterBuilder& builder, const UnitLevel& level) {
    switch (level.record.family) {
        case FamilyId::melee:
            return MeleeSketch::of(level);
        case FamilyId::ranged:
            // Goes through the builder because the barrels' drawn length depends on the drawn
            // radius, which comes from the level's position among all ranged levels; melee needs
            // the level alone.
            return builder.rangedSketch(level);
    }
    return {};
}

void FamilyArt::buttonIcon(FamilyId family, WidgetKit& kit, GameObject* parent, Vec2 at, float size) {
    switch (family) {
        case FamilyId::melee:
            return UiIcons::sword(kit, parent, at, size);
        case FamilyId::ranged:
            return UiIcons::cannon(kit, parent, at, size);
    }
}
