#include "army/FighterFamily.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The rows hold what the store, the scene and the content files call each family.
TEST(FighterFamilyTest, RowsCarryTheStoredAndSceneNames) {
    const FighterFamily& melee = familyOf(FamilyId::melee);
    const FighterFamily& ranged = familyOf(FamilyId::ranged);
    EXPECT_EQ(melee.idBase, 0);
    EXPECT_EQ(ranged.idBase, 1000);
    EXPECT_TRUE(melee.storedFlag);
    EXPECT_FALSE(ranged.storedFlag);
    EXPECT_EQ(textOf(melee.createKey), "meleeCreate");
    EXPECT_EQ(textOf(melee.maxUpKey), "meleeMaxUp");
    EXPECT_EQ(textOf(ranged.createKey), "fireCreate");
    EXPECT_EQ(textOf(ranged.maxUpKey), "fireMaxUp");
    EXPECT_EQ(melee.buttonName, "meleeButton");
    EXPECT_EQ(ranged.buttonName, "fireButton");
    EXPECT_EQ(melee.contentKey, "melee");
    EXPECT_EQ(ranged.contentKey, "ranged");
    EXPECT_EQ(melee.style, FightStyle::strike);
    EXPECT_EQ(ranged.style, FightStyle::volley);
}

// Each row sits at its id's index, and no two rows share a name, a key or an id range start.
TEST(FighterFamilyTest, RowsAreIndexedByTheirIdAndDistinct) {
    std::set<std::string> names, keys;
    std::set<int32_t> bases;
    for (size_t i = 0; i < familyCount; ++i) {
        const FighterFamily& f = fighterFamilies[i];
        EXPECT_EQ(indexOf(f.id), i);
        EXPECT_EQ(familyNamed(f.name), &f);
        EXPECT_TRUE(names.insert(std::string(f.name)).second) << f.name;
        EXPECT_TRUE(keys.insert(std::string(textOf(f.createKey))).second) << f.name;
        EXPECT_TRUE(keys.insert(std::string(textOf(f.maxUpKey))).second) << f.name;
        EXPECT_TRUE(bases.insert(f.idBase).second) << f.name;
    }
    EXPECT_EQ(familyNamed("rocket"), nullptr);
}

// A saved entry names its family by the flag, then by the id; ids outside every range still find one.
TEST(FighterFamilyTest, SavedEntriesFindTheirFamily) {
    struct Case {
        bool flag;
        int32_t charId;
        FamilyId family;
        int32_t position;
    };
    for (Case c : {Case{true, 0, FamilyId::melee, 0}, Case{true, 5, FamilyId::melee, 5},
                   Case{true, 1003, FamilyId::melee, 1003}, Case{false, 1000, FamilyId::ranged, 0},
                   Case{false, 1003, FamilyId::ranged, 3}, Case{false, 5, FamilyId::ranged, -995},
                   Case{false, -7, FamilyId::ranged, -1007}}) {
        const FighterFamily& f = familyOfStored(c.flag, c.charId);
        EXPECT_EQ(f.id, c.family) << c.flag << " " << c.charId;
        EXPECT_EQ(positionOf(c.charId, f), c.position) << c.flag << " " << c.charId;
        EXPECT_EQ(idOf(positionOf(c.charId, f), f), c.charId);
    }
}

TEST(FighterFamilyTest, TheLastPositionOfACatalogueIsItsLastLevel) {
    const FighterFamily& ranged = familyOf(FamilyId::ranged);
    EXPECT_FALSE(isLastLevel(1000, ranged, 2));
    EXPECT_TRUE(isLastLevel(1001, ranged, 2));
    EXPECT_TRUE(isLastLevel(1005, ranged, 2));
    EXPECT_TRUE(isLastLevel(0, familyOf(FamilyId::melee), 1));
}

}  // namespace
