// Integers in the store are whatever the file holds: an old version, a broken device or a hand-edited save
// may leave values the game can't use. Each is brought into range on reading, with one line, and the game
// plays on: no hang, no wrapped arithmetic, no purchase that pays the buyer.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "GameFixture.h"
#include "economy/GoldManager.h"
#include "platform/widgets/Text.h"
#include "ui/GameButtonManager.h"

namespace {

class StoredValuesTest : public GameFixture {
  protected:
    void launchWith(const std::vector<std::pair<const char*, int32_t>>& stored) {
        launch();
        for (const auto& [key, value] : stored) store().setInt(key, value);
        reachLevel();
    }
    int32_t lastMeleeId() { return static_cast<int32_t>(army().stock(FamilyId::melee).chars.size()) - 1; }
    int32_t lastFireId() {
        return 1000 + static_cast<int32_t>(army().stock(FamilyId::ranged).chars.size()) - 1;
    }
};

}  // namespace

TEST_F(StoredValuesTest, ValuesOutOfRangeAreBroughtIntoItWithOneLine) {
    struct Case {
        const char* key;
        int32_t stored;
        std::function<int32_t()> inMemory;
        std::function<int32_t()> expected;
    };
    auto constant = [](int32_t v) { return [v] { return v; }; };
    auto level = [this] { return gm().managers().playerSettings->savedLevel(); };
    auto meleeMaxUp = [this] { return army().stock(FamilyId::melee).maxUp; };
    auto fireMaxUp = [this] { return army().stock(FamilyId::ranged).maxUp; };
    const Case cases[] = {
        {"savedLevel", INT32_MIN, level, constant(1)},
        {"savedLevel", 0, level, constant(1)},
        {"meleeMaxUp", INT32_MAX, meleeMaxUp, [this] { return lastMeleeId(); }},
        {"meleeMaxUp", -3, meleeMaxUp, constant(0)},
        {"fireMaxUp", INT32_MIN, fireMaxUp, constant(0)},
        {"fireMaxUp", 10000000, fireMaxUp, [this] { return lastFireId(); }},
        {"meleeCreate", -5, [this] { return army().stock(FamilyId::melee).created; }, constant(1)},
        {"fireCreate", INT32_MIN, [this] { return army().stock(FamilyId::ranged).created; }, constant(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        launchWith({{c.key, c.stored}});
        const int32_t expected = c.expected();
        EXPECT_EQ(c.inMemory(), expected);
        const std::string line = "*** stored \"" + std::string(c.key) + "\" " + std::to_string(c.stored) +
                                 " is out of range; " + std::to_string(expected) + " is used";
        const StateWriter::Json log = state()["log"];
        EXPECT_EQ(std::count(log.begin(), log.end(), line), 1);
        EXPECT_EQ(store().getInt(c.key), c.stored) << "the store keeps it until the game writes the key";
    }
}

TEST_F(StoredValuesTest, NegativeCountersStillMakeAPurchaseCostGold) {
    launchWith({{"meleeCreate", -5}, {"fireCreate", INT32_MIN}, {"gold", 200}});
    GoldManager& gold = *gm().managers().goldManager;
    EXPECT_EQ(gold.cost(FamilyId::melee), 50);
    EXPECT_EQ(gold.cost(FamilyId::ranged), 50);
    script("press meleeButtonGold\npress fireButtonGold\n");
    EXPECT_EQ(gold.balance(), 200 - 50 - 50);
    EXPECT_EQ(store().getInt("meleeCreate"), 2);
    EXPECT_EQ(store().getInt("fireCreate"), 2);
}

// A best ranged level far beyond the catalogue made a ladder row loop once per position above it, for
// minutes at every start; the best levels the formations are built around lie in the catalogue.
TEST_F(StoredValuesTest, ABestLevelBeyondTheCatalogueStillPreparesALadderRow) {
    launchWith({{"savedLevel", 75}, {"fireMaxUp", INT32_MAX}});  // row 15: a ladder of candidates
    EXPECT_EQ(army().stock(FamilyId::ranged).maxUp, lastFireId());
    EXPECT_FALSE(army().enemyFighters().empty());
}

// A win at the largest level once wrapped round to a negative level, where every fight was won at once.
TEST_F(StoredValuesTest, TheLevelStopsAtTheLargestItCanHold) {
    launchWith({{"savedLevel", INT32_MAX}});
    EXPECT_EQ(gm().managers().playerSettings->savedLevel(), INT32_MAX);
    gm().nextLevel();
    EXPECT_EQ(gm().managers().playerSettings->savedLevel(), INT32_MAX);
    EXPECT_EQ(store().getInt("savedLevel"), INT32_MAX);
    EXPECT_EQ(gm().parts().levelText->text(), "LEVEL 2147483647");
    EXPECT_FALSE(army().enemyFighters().empty());
}
