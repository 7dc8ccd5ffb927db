// The drag flows, played with the finger on the game scene with small catalogues: pick-up, drag, the
// cell-entry rules in the physics contacts, release with merge, return or fallback merge.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "army/ArmyManager.h"
#include "army/CellEntryRules.h"
#include "battle/FighterBrain.h"
#include "flow/GameController.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/PrefStore.h"

namespace {

// Starts with two equal ranged fighters, id 1000, on the player's "11" and "13", and one melee
// fighter on the enemy's "12". The army sizes expected below count from those two, since the enemy
// is not listed in playerFighters().
class ArmyDragTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.reachLevel();
        game.clearStage();
        game.army()
            .startMyArmy();  // the first level's army as saved: level-0 ranged fighters on "11" and "13"
        // The false puts this fighter on the enemy grid. The saved text is read only after it and
        // one frame, so savedBefore is what the store holds before a drag begins.
        game.army().generateMelee(0, false, "12");
        game.frames(1);
        savedBefore = game.store().getString("myarmy");
    }

    std::string saved() { return game.store().getString("myarmy"); }
    // Six melee levels give the ids 0 to 5, so id 5 is the last one and has nothing to merge into.
    TestWorld game{{.meleeLevels = 6, .fireLevels = 8}};
    std::string savedBefore;
};

TEST_F(ArmyDragTest, DropOnAFreeCellGlidesThereWithoutSaving) {
    GameObject* fighter = game.occupant(true, "11");
    game.drag("11", {"10"});
    EXPECT_FALSE(game.army().isHolding());
    EXPECT_EQ(fighter->parent(), game.cell(true, "10"));
    // A cell without a fighter still counts one child and an occupied one counts two, so 1 here
    // means that the fighter has left.
    EXPECT_EQ(game.cell(true, "11")->childCount(), 1u);
    EXPECT_FALSE(game.marker(true, "10")->activeSelf());
    // The parent changes at the release but the position takes time to follow, so the centre is
    // compared only after a quarter of a second.
    game.wait(0.25f);
    Vec3 at = fighter->transform().position(), centre = game.centre(true, "10");
    EXPECT_NEAR(at.x, centre.x, 1e-3);
    EXPECT_NEAR(at.y, centre.y, 1e-3);
    EXPECT_EQ(saved(), savedBefore);
}

TEST_F(ArmyDragTest, MergeOfTwoEqualFightersSavesAndOpensTheCard) {
    game.drag("11", {"13"});
    EXPECT_EQ(game.idIn(true, "13"), 1001);
    EXPECT_EQ(game.cell(true, "11")->childCount(), 1u);
    // Two 1000s have become one 1001. A destroyed fighter can stay listed until the frame is over,
    // so the list is counted one frame later.
    game.frames(1);
    ASSERT_EQ(game.army().playerFighters().size(), 1u);
    EXPECT_EQ(TestWorld::ai(game.army().playerFighters()[0].get()).record()->id, 1001);
    EXPECT_EQ(saved(), R"({"Items":[{"charId":1001,"coord":"13","isMelee":false,"scaleFact":0.0}]})");
    // The card opens with a delay: it is still closed one frame after the merge and open half a
    // second later.
    EXPECT_FALSE(game.army().cardArea().area->activeSelf());
    game.wait(0.5f);
    EXPECT_TRUE(game.army().cardArea().area->activeSelf());
    EXPECT_EQ(game.army().stock(FamilyId::ranged).maxUp, 1001);
}

TEST_F(ArmyDragTest, MarkerShowsTheMergeColourOverAnEqualFighter) {
    game.down(game.centre(true, "11"));
    EXPECT_TRUE(game.army().isHolding());
    Vec3 from = game.centre(true, "11"), to = game.centre(true, "13");
    // Ten small steps instead of one jump let the held fighter enter and leave what lies on its
    // way. The marker of "12" must not stay lit behind it.
    for (int i = 1; i <= 10; ++i) game.move(from + (to - from) * (i / 10.0f));
    EXPECT_TRUE(game.marker(true, "13")->activeSelf());
    EXPECT_EQ(game.marker(true, "13")->getComponent<SpriteRenderer>()->color, game.army().mergeColor());
    EXPECT_FALSE(game.marker(true, "12")->activeSelf());
    game.up();
    EXPECT_FALSE(game.marker(true, "13")->activeSelf());
}

TEST_F(ArmyDragTest, DropOnAnotherLevelReturnsToItsCell) {
    game.army().generateMelee(2, true, "10");
    game.frames(1);
    GameObject* fighter = game.occupant(true, "11");
    game.drag("11", {"10"});
    EXPECT_EQ(fighter->parent(), game.cell(true, "11"));
    game.wait(0.25f);
    Vec3 at = fighter->transform().position(), centre = game.centre(true, "11");
    EXPECT_NEAR(at.x, centre.x, 1e-3);
    EXPECT_NEAR(at.y, centre.y, 1e-3);
    EXPECT_EQ(game.idIn(true, "10"), 2);
    // A refused drop costs no fighter: 1000, 1000 and the melee 2 make three.
    EXPECT_EQ(game.army().playerFighters().size(), 3u);
}

TEST_F(ArmyDragTest, PassingAnEqualThenADifferentFighterMergesInTheEqualOnesCell) {
    // 11 (1000) passes over 13 (1000) and then over 14 (melee 1) and is let go there.
    game.army().generateMelee(1, true, "14");
    game.frames(1);
    game.drag("11", {"13", "14"});
    EXPECT_EQ(game.idIn(true, "13"), 1001);
    EXPECT_EQ(game.idIn(true, "14"), 1);
    game.frames(1);
    // Three fighters less the one merged away leave 1001 in "13" and 1 in "14". The fighter does
    // not go back to "11", although it was let go over one it cannot merge with.
    EXPECT_EQ(game.army().playerFighters().size(), 2u);
    EXPECT_EQ(game.cell(true, "13")->childCount(), 2u);
    EXPECT_EQ(saved().find("\"charId\":1000"), std::string::npos);
}

TEST_F(ArmyDragTest, TwoLastLevelFightersNeverMerge) {
    game.army().generateMelee(5, true, "00");
    game.army().generateMelee(5, true, "01");
    game.frames(1);
    // An arbitrary colour goes on the marker first. If it is still there after the drag, the pair
    // was never shown as a possible merge.
    game.marker(true, "01")->getComponent<SpriteRenderer>()->color = Color::hex(0x123456);
    game.drag("00", {"01"});
    EXPECT_EQ(game.idIn(true, "00"), 5);
    EXPECT_EQ(game.idIn(true, "01"), 5);
    EXPECT_EQ(game.marker(true, "01")->getComponent<SpriteRenderer>()->color, Color::hex(0x123456));
    game.frames(1);
    EXPECT_EQ(game.army().playerFighters().size(), 4u);
}

// Each touch is ended with up() before the next begins, so a pick-up in one case cannot be carried
// over into another.
TEST_F(ArmyDragTest, TouchesThatPickNothingUp) {
    // An enemy fighter.
    game.down(game.centre(false, "12"));
    EXPECT_FALSE(game.army().isHolding());
    EXPECT_EQ(game.army().current(), nullptr);
    game.up();
    // Empty ground.
    game.down(game.openGround());
    EXPECT_FALSE(game.army().isHolding());
    game.up();
    // A free cell.
    game.down(game.centre(true, "20"));
    EXPECT_FALSE(game.army().isHolding());
    game.up();
    // During a fight.
    game.gm().setFightRunning(true);
    GameObject* fighter = game.occupant(true, "11");
    game.down(game.centre(true, "11"));
    EXPECT_FALSE(game.army().isHolding());
    game.up();
    EXPECT_EQ(fighter->parent(), game.cell(true, "11"));
}

TEST_F(ArmyDragTest, AFingerSlidingOntoAFighterPicksItUp) {
    game.down(game.openGround());
    EXPECT_FALSE(game.army().isHolding());
    // There is no second press here: a finger already down has to be tested against the fighters
    // on its moves too.
    game.move(game.centre(true, "11"));
    EXPECT_TRUE(game.army().isHolding());
    EXPECT_EQ(game.army().current(), game.occupant(true, "11"));
    game.up();
    EXPECT_FALSE(game.army().isHolding());
    EXPECT_EQ(game.army().current(), nullptr);
}

// Let go while the held fighter belongs to a cell that another fighter of its id stands in: a fighter merges
// there, a rocket just joins the cell.
TEST_F(ArmyDragTest, ARocketNeverTakesTheFallbackMerge) {
    // Each round makes five player fighters: two equal ones on "03" and "04" and three of melee id
    // 3, which match neither. A merge therefore leaves 5 - 1 = 4, and joining the cell leaves all
    // 5.
    struct Case {
        bool rocket;
        int rocketId;  // 0: a rocket record that wrongly has a next level still never merges
        size_t armyAfter;
    };
    for (Case c : {Case{false, 999, 4}, Case{true, 999, 5}, Case{true, 0, 5}}) {
        CatalogueEntry rocket = game.army().rocketRecord();
        rocket.id = c.rocketId;
        // The changed record is set before the rockets of this round are generated.
        game.army().useRocket(rocket);
        game.army().destroyAndClearStage();
        // A frame lets the cleared fighters go before their cells are filled again.
        game.frames(1);
        game.army().generateMelee(0, false, "12");
        auto make = [&](const char* coord) {
            return c.rocket ? game.army().generateRocket(coord) : game.army().generateMelee(0, true, coord);
        };
        GameObject* held = make("03");
        make("04");
        for (const char* coord : {"00", "01", "02"}) game.army().generateMelee(3, true, coord);
        game.frames(1);
        game.down(game.centre(true, "03"));
        ASSERT_EQ(game.army().current(), held);
        // Builds the fallback state by hand, after the pick-up: the held fighter counts as
        // standing in "04" but is not marked mergeable, so the ordinary merge is ruled out and the
        // release must decide by the cell alone.
        TestWorld::ai(held).standing().cell = game.cell(true, "04");
        TestWorld::ai(held).standing().mergeable = false;
        game.up();
        game.frames(1);
        EXPECT_EQ(game.army().playerFighters().size(), c.armyAfter) << c.rocket << " " << c.rocketId;
        EXPECT_EQ(TestWorld::ai(game.occupant(true, "04")).record()->isRocket, c.rocket);
    }
}

TEST_F(ArmyDragTest, StartingTheFightIsRefusedWhileHolding) {
    game.down(game.centre(true, "11"));
    // An ASSERT, because a refusal without a held fighter would say nothing about holding.
    ASSERT_TRUE(game.army().isHolding());
    game.gm().startFight();
    EXPECT_FALSE(game.gm().fightRunning());
    game.up();
}

TEST_F(ArmyDragTest, RulesIgnoreEnemiesAndTheEnemyGrid) {
    FighterBrain& ally = TestWorld::ai(game.occupant(true, "11"));
    FighterBrain& enemy = TestWorld::ai(game.occupant(false, "12"));
    // Both parts have to be the player's, the fighter and the cell; one of them on the enemy side
    // is enough to rule the pair out.
    EXPECT_FALSE(CellEntryRules::appliesTo(ally, *game.cell(false, "00")));
    EXPECT_FALSE(CellEntryRules::appliesTo(enemy, *game.cell(true, "00")));
    EXPECT_TRUE(CellEntryRules::appliesTo(ally, *game.cell(true, "00")));
    // Calling apply() directly must also change nothing for such a pair, so the ally still stands
    // in "11".
    CellEntryRules::apply(game.army(), ally, *game.cell(false, "00"));
    EXPECT_EQ(ally.standing().cell, game.cell(true, "11"));
}

}  // namespace
