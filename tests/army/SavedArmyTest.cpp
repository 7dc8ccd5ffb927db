/*
 * Checks how the player's army goes to the "myarmy" text and back. The first tests take the JSON
 * conversion alone, with its exact output and the shapes it refuses. The others put a text in the
 * store, call startMyArmy() and compare three things: the fighters on the board, the text stored
 * afterwards and the backup keys. A text that cannot be used whole is copied to the backup before
 * the store gets the army that was really placed. Buying or losing a fighter does not write the
 * store; saveCurrentArmy() does.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "army/ArmyManager.h"
#include "army/RecordJson.h"
#include "battle/FighterBrain.h"
#include "platform/store/PrefStore.h"

namespace {

// Compared character by character with the stored text, so the member order, the missing spaces
// and the 0.0 all matter.
constexpr const char* defaultArmy =
    R"({"Items":[{"charId":1000,"coord":"11","isMelee":false,"scaleFact":0.0},)"
    R"({"charId":1000,"coord":"13","isMelee":false,"scaleFact":0.0}]})";

// The size factor keeps a decimal point even when it is whole, 0 becoming 0.0. The second argument
// of toJson() asks for a text with line breaks.
TEST(SavedArmyJsonTest, WritesCompactMembersInOrder) {
    std::vector<PlacedFighter> army{{3, "02", true, 0}, {1001, "24", false, 1.5f}};
    EXPECT_EQ(RecordJson::toJson(army),
              R"({"Items":[{"charId":3,"coord":"02","isMelee":true,"scaleFact":0.0},)"
              R"({"charId":1001,"coord":"24","isMelee":false,"scaleFact":1.5}]})");
    EXPECT_EQ(RecordJson::toJson(std::vector<PlacedFighter>{}), R"({"Items":[]})");
    EXPECT_NE(RecordJson::toJson(army, true).find('\n'), std::string::npos);
}

// The factor may be an integer, a fraction or missing altogether; the third entry has none and is
// still read.
TEST(SavedArmyJsonTest, ReadsAnyNumberForTheSizeFactor) {
    auto army = RecordJson::fromJson<PlacedFighter>(
        R"({"Items":[{"charId":1003,"coord":"11","isMelee":false,"scaleFact":0},)"
        R"({"charId":2,"coord":"00","isMelee":true,"scaleFact":1.25},{"charId":4,"coord":"01","isMelee":true}]})");
    ASSERT_EQ(army.size(), 3u);
    EXPECT_EQ(army[0].charId, 1003);
    EXPECT_EQ(army[0].coord, "11");
    EXPECT_FALSE(army[0].isMelee);
    EXPECT_FLOAT_EQ(army[1].scaleFact, 1.25f);
    EXPECT_TRUE(army[2].isMelee);
}

// Each text breaks one rule: the top must be an object with a list under "Items", spelled with a
// capital, and each entry needs a whole-number id, a text coord and the isMelee flag. The last id,
// 99999999999, is above 2147483647 and must be refused, not cut down to 32 bits.
TEST(SavedArmyJsonTest, RefusesTextOfAnotherShape) {
    for (const char* bad : {"", "not json", "[]", R"({"items":[]})", R"({"Items":5})", R"({"Items":[7]})",
                            R"({"Items":[{"charId":"1000","coord":"11","isMelee":false}]})",
                            R"({"Items":[{"charId":1000.5,"coord":"11","isMelee":false}]})",
                            R"({"Items":[{"charId":1000,"coord":11,"isMelee":false}]})",
                            R"({"Items":[{"charId":1000,"coord":"11"}]})",
                            R"({"Items":[{"charId":99999999999,"coord":"11","isMelee":false}]})"})
        EXPECT_THROW(RecordJson::fromJson<PlacedFighter>(bad), RecordJson::FormatError) << bad;
}

class SavedArmyTest : public ::testing::Test {
  protected:
    // A player who has never played: nothing on the board, no army saved.
    void SetUp() override {
        game.reachLevel();
        game.clearStage();
        // Deleted last, so that nothing the two steps above may have stored is left.
        game.store().deleteKey("myarmy");
    }
    // Gives id and cell name in list order, so the comparisons below check the order of placing
    // too. Destroyed fighters can still be listed, as null or marked, and are skipped; this lets a
    // test look at the board without waiting for a frame.
    std::vector<std::pair<int, std::string>> army() {
        std::vector<std::pair<int, std::string>> units;
        for (auto& unit : game.army().playerFighters())
            if (unit && !unit->markedForDestroy())
                units.emplace_back(TestWorld::ai(unit.get()).record()->id, unit->parent()->name());
        return units;
    }
    using Army = std::vector<std::pair<int, std::string>>;
    TestWorld game{{.meleeLevels = 6, .fireLevels = 8}};
};

TEST_F(SavedArmyTest, FirstRunPlacesAndSavesTheDefaultArmy) {
    game.army().startMyArmy();
    EXPECT_EQ(army(), (Army{{1000, "11"}, {1000, "13"}}));
    EXPECT_EQ(game.store().getString("myarmy"), defaultArmy);
    EXPECT_TRUE(game.logged("Army Generated!"));
    EXPECT_TRUE(game.logged("Army Saved!"));
}

// An empty army is not the same as a missing one: with the key present nobody is placed, and the
// default must not replace it.
TEST_F(SavedArmyTest, EmptyItemsPlacesNobody) {
    game.store().setString("myarmy", R"({"Items":[]})");
    game.army().startMyArmy();
    EXPECT_TRUE(army().empty());
    EXPECT_EQ(game.store().getString("myarmy"), R"({"Items":[]})");
    EXPECT_TRUE(game.logged("Army Loaded!"));
}

// The flag chooses the family and the id is then moved into that family's range. Ranged 5 is
// position 5 - 1000 = -995, which becomes 0 and so id 1000; melee 99 becomes 5. For -2147483648
// the same subtraction does not fit 32 bits: wrapped round it would be a large positive position
// and end at the highest level instead of 1000.
TEST_F(SavedArmyTest, SavedIdsAreClampedIntoTheCatalogues) {
    game.store().setString("myarmy",
                           R"({"Items":[{"charId":1003,"coord":"00","isMelee":false,"scaleFact":0},)"
                           R"({"charId":1007,"coord":"01","isMelee":false,"scaleFact":0},)"
                           R"({"charId":5,"coord":"02","isMelee":false,"scaleFact":0},)"
                           R"({"charId":99,"coord":"03","isMelee":true,"scaleFact":0},)"
                           R"({"charId":-2147483648,"coord":"04","isMelee":false,"scaleFact":0},)"
                           R"({"charId":2147483647,"coord":"10","isMelee":false,"scaleFact":0},)"
                           R"({"charId":-2147483648,"coord":"14","isMelee":true,"scaleFact":0}]})");
    game.army().startMyArmy();
    // The ends of the id range land on the ends of the catalogues.
    EXPECT_EQ(
        army(),
        (Army{{1003, "00"}, {1005, "01"}, {1000, "02"}, {5, "03"}, {1000, "04"}, {1005, "10"}, {0, "14"}}));
    EXPECT_TRUE(game.logged("RAW DATA: {\"Items\":[{\"charId\":1003"));
    EXPECT_FALSE(game.store().has("myarmy_backup")) << "an army placed whole is not backed up";
}

// One fighter per cell: an entry naming no cell, or a cell an earlier entry took, is left out. The stored
// text as it was goes to the backup and the placed army is stored, so the next start reads what stands.
TEST_F(SavedArmyTest, EntriesWithoutAFreeCellAreLeftOutAndKeptInTheBackup) {
    // Entries are taken in order. "35" and "" name no cell, 1002 takes "20", 4 finds it taken and
    // 3 gets "00", so three of five are left out.
    const std::string stored = R"({"Items":[{"charId":1,"coord":"35","isMelee":true,"scaleFact":0},)"
                               R"({"charId":1002,"coord":"20","isMelee":false,"scaleFact":0},)"
                               R"({"charId":2,"coord":"","isMelee":true,"scaleFact":0},)"
                               R"({"charId":4,"coord":"20","isMelee":true,"scaleFact":0},)"
                               R"({"charId":3,"coord":"00","isMelee":true,"scaleFact":0}]})";
    game.store().setString("myarmy", stored);
    game.army().startMyArmy();
    EXPECT_EQ(army(), (Army{{1002, "20"}, {3, "00"}}));
    EXPECT_EQ(game.store().getString("myarmy_backup"), stored);
    EXPECT_EQ(game.store().getString("myarmy"),
              R"({"Items":[{"charId":1002,"coord":"20","isMelee":false,"scaleFact":0.0},)"
              R"({"charId":3,"coord":"00","isMelee":true,"scaleFact":0.0}]})");
    // One line covers all the entries left out and describes only the first, so a large bad save
    // does not flood the log.
    EXPECT_EQ(
        game.logCount("*** saved army: 3 of 5 entries name no free cell of the grid (the first: fighter 1 "
                      "in \"35\", no such cell); kept in \"myarmy_backup\", the others placed"),
        1);
}

// Thousands of fighters saved in one cell once took minutes to place, on every start.
TEST_F(SavedArmyTest, AHugeArmyInOneCellPlacesOneFighter) {
    std::vector<PlacedFighter> crowd(10000, PlacedFighter{1001, "12", false, 0});
    game.store().setString("myarmy", RecordJson::toJson(crowd));
    game.army().startMyArmy();
    game.frames(2);
    EXPECT_EQ(army(), (Army{{1001, "12"}}));
    EXPECT_EQ(game.store().getString("myarmy_backup"), RecordJson::toJson(crowd));
    EXPECT_TRUE(game.logged("*** saved army: 9999 of 10000 entries"));
}

TEST_F(SavedArmyTest, UnreadableArmyIsKeptAsideAndTheDefaultPlaced) {
    // Brackets nested 100000 deep would exhaust the stack of a reader that recurses without a
    // limit. The other text is well formed but carries two mebibytes of padding, and must be
    // refused for its size.
    const std::string tooDeep = std::string(100000, '[') + std::string(100000, ']');
    const std::string tooLarge = R"({"Items":[],"pad":")" + std::string(2 << 20, 'x') + R"("})";
    for (const std::string& bad :
         {std::string("{\"Items\":[{\"charId\":1000"), std::string(R"({"Items":"none"})"),
          std::string("[1,2]"), tooDeep, tooLarge}) {
        // The new army is placed in the same frame as the clearing, so fighters already marked for
        // destruction must not keep "11" and "13" occupied.
        game.army().destroyAndClearStage();
        // Removed in every round, so a backup from the round before cannot pass for this one.
        game.store().deleteKey("myarmy_backup");
        game.store().setString("myarmy", bad);
        game.army().startMyArmy();
        EXPECT_EQ(army(), (Army{{1000, "11"}, {1000, "13"}})) << bad.substr(0, 40);
        EXPECT_EQ(game.store().getString("myarmy_backup"), bad);
        EXPECT_EQ(game.store().getString("myarmy"), defaultArmy);
        EXPECT_TRUE(game.logged("*** saved army unreadable"));
        // The unreadable text may be millions of characters long, so the log may quote only a
        // short piece of it.
        for (const std::string& line : game.takeLog()) EXPECT_LE(line.size(), 1000u) << line.substr(0, 80);
        game.frames(1);
    }
    game.store().setInt("myarmy", 7);  // a number where the text belongs
    game.army().destroyAndClearStage();
    game.army().startMyArmy();
    EXPECT_EQ(game.store().getString("myarmy_backup"), "7");
    EXPECT_EQ(game.store().getString("myarmy"), defaultArmy);
}

// A second unreadable army used to overwrite the first one's backup: the backups rotate, newest first.
TEST_F(SavedArmyTest, BackupsRotateNewestFirst) {
    // Each new backup pushes the older ones down a key. After four rounds the three keys hold
    // "fourth", "third" and "second", and "first" is in none of them.
    for (const char* bad : {"first", "second", "third", "fourth"}) {
        game.army().destroyAndClearStage();
        game.store().setString("myarmy", bad);
        game.army().startMyArmy();
        game.frames(1);
    }
    EXPECT_EQ(game.store().getString("myarmy_backup"), "fourth");
    EXPECT_EQ(game.store().getString("myarmy_backup_2"), "third");
    EXPECT_EQ(game.store().getString("myarmy_backup_3"), "second");
}

TEST_F(SavedArmyTest, FightersLostInAFightComeBackAndRocketsDoNot) {
    game.army().startMyArmy();
    game.army().generateMelee(2, true, "24");
    game.army().generateRocket("20");
    game.army().saveCurrentArmy();
    // Three entries, 1000, 1000 and 2: the rocket is on the board but is not saved.
    EXPECT_EQ(game.army().currentArmyData().size(), 3u);
    game.frames(1);
    // Destroying fighters leaves the store alone, so the next start reads the army as saved before
    // the losses.
    game.army().destroyChar(game.occupant(true, "11"));
    game.army().destroyChar(game.occupant(true, "24"));
    game.frames(1);
    game.army().destroyAndClearStage();
    game.army().startMyArmy();
    EXPECT_EQ(army(), (Army{{1000, "11"}, {1000, "13"}, {2, "24"}}));
}

TEST_F(SavedArmyTest, BoughtAndMovedFightersWaitForTheNextSave) {
    game.army().startMyArmy();
    game.army().generateMelee(0, true, "00");
    EXPECT_EQ(game.store().getString("myarmy"), defaultArmy);
    // Loading goes back to the stored text, which has two entries; the fighter bought on "00" was
    // never written.
    game.army().loadSavedArmyAndGenerate();
    EXPECT_EQ(game.army().currentArmyData().size(), 2u);
}

}  // namespace
