/*
 * Tests the purchase buttons and the result panels through GameButtonManager, calling its actions
 * directly instead of tapping controls. Each test starts on a cleared field with 50 gold and a
 * melee price of 50, then checks balance, counters, fighters and which objects are active. The
 * prices seen here are 50 times a family's purchase counter, which starts at 1, and the victory
 * payment is a third of both prices together.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "army/ArmyManager.h"
#include "battle/FighterBrain.h"
#include "economy/GoldManager.h"
#include "flow/GameController.h"
#include "levels/LevelGenerator.h"
#include "platform/store/PrefStore.h"
#include "platform/widgets/Text.h"
#include "ui/GameButtonManager.h"

namespace {

class ButtonManagerTest : public ::testing::Test {
  protected:
    // The order matters: the level must be reached before its armies can be cleared, and the
    // buttons are refreshed last because their choice between gold and ad depends on the balance
    // and prices that the init calls set up.
    void SetUp() override {
        game.reachLevel();
        game.clearStage();
        game.army().init();
        game.gold().init();
        game.buttons().refreshCharacterButtons(false);
    }
    bool shown(GameObject* obj) { return obj->activeSelf(); }
    // Raises the family's purchase counter as that many purchases would, and its price with it.
    void buyTimes(FamilyId family, int32_t purchases) {
        // Spends no gold and makes no fighter. The costs are recomputed after the counter has
        // moved: three melee purchases take it from 1 to 4 and the price from 50 to 200.
        game.army().increaseCreate(family, purchases);
        game.gold().setCosts();
    }
    // googletest builds a fixture object per test, so each has its own world and data dir, while
    // the small content catalogue is loaded once and shared.
    TestWorld game{{.meleeLevels = 6, .fireLevels = 8}};
};

TEST_F(ButtonManagerTest, BuyingWithAllTheGoldSwitchesToTheAdButton) {
    EXPECT_EQ(game.buttons().buttonsOf(FamilyId::melee).current,
              game.buttons().buttonsOf(FamilyId::melee).gold);
    EXPECT_TRUE(shown(game.buttons().buttonsOf(FamilyId::melee).gold));
    EXPECT_FALSE(shown(game.buttons().buttonsOf(FamilyId::melee).ad));
    game.buttons().goldAction(FamilyId::melee);
    EXPECT_EQ(game.gold().balance(), 0);
    // The purchase took the whole 50 gold and moved the counter from 1 to 2, so the next one costs
    // 100. With nothing left to pay it, the ad variant becomes current.
    EXPECT_EQ(game.gold().cost(FamilyId::melee), 100);
    EXPECT_EQ(game.store().getInt("meleeCreate"), 2);
    ASSERT_EQ(game.army().playerFighters().size(), 1u);
    FighterBrain& bought = TestWorld::ai(game.army().playerFighters()[0].get());
    EXPECT_EQ(bought.record()->id, 0);
    EXPECT_EQ(game.buttons().buttonsOf(FamilyId::melee).current,
              game.buttons().buttonsOf(FamilyId::melee).ad);
    EXPECT_TRUE(shown(game.buttons().buttonsOf(FamilyId::melee).ad));
    EXPECT_FALSE(shown(game.buttons().buttonsOf(FamilyId::melee).gold));
    EXPECT_EQ(game.gold().priceLabel(FamilyId::melee)->text(), "100");

    game.buttons().goldAction(FamilyId::ranged);  // can't be paid: nothing happens
    EXPECT_EQ(game.army().playerFighters().size(), 1u);
    EXPECT_EQ(game.gold().balance(), 0);
}

TEST_F(ButtonManagerTest, FullGridRefusesThePurchaseBeforeTakingGold) {
    // Makes sure that gold is not the reason for the refusal. The loops fill all 15 cells, 3 rows
    // of 5, and afterwards the balance is still 50 + 1000 and the counter still 1, so the price
    // has not risen either.
    game.gold().increaseGold(1000);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col)
            game.army().generateMelee(0, true, std::to_string(row) + std::to_string(col));
    game.buttons().goldAction(FamilyId::ranged);
    EXPECT_EQ(game.gold().balance(), 1050);
    EXPECT_EQ(game.army().stock(FamilyId::ranged).created, 1);
    EXPECT_EQ(game.army().playerFighters().size(), 15u);
    EXPECT_TRUE(game.logged("purchase refused"));
}

TEST_F(ButtonManagerTest, FightHidesAndPreparationShowsTheButtons) {
    game.buttons().hideButtons();
    for (GameObject* b :
         {game.buttons().parts().startFightButton, game.buttons().buttonsOf(FamilyId::melee).gold,
          game.buttons().buttonsOf(FamilyId::melee).ad, game.buttons().buttonsOf(FamilyId::ranged).gold,
          game.buttons().parts().rocketButton})
        EXPECT_FALSE(shown(b)) << b->name();
    // Leaves 10 gold, less than the melee price of 50, so showing the buttons has to bring up the
    // ad variant.
    game.gold().decreaseGold(game.gold().balance() - 10);
    game.buttons().showButtons();
    EXPECT_TRUE(shown(game.buttons().parts().startFightButton));
    EXPECT_TRUE(shown(game.buttons().buttonsOf(FamilyId::melee).ad));
    EXPECT_FALSE(shown(game.buttons().buttonsOf(FamilyId::melee).gold));
    EXPECT_TRUE(shown(game.buttons().parts().rocketButton));
    // Only the labels and the choice of variant: visibility stays.
    game.gold().increaseGold(100 - game.gold().balance());
    // The balance is now 100 and covers the price again, so gold becomes the current variant
    // although its object stays hidden.
    game.buttons().refreshCharacterButtons(true);
    EXPECT_EQ(game.buttons().buttonsOf(FamilyId::melee).current,
              game.buttons().buttonsOf(FamilyId::melee).gold);
    EXPECT_FALSE(shown(game.buttons().buttonsOf(FamilyId::melee).gold));
}

TEST_F(ButtonManagerTest, ResultPanelsNeverShowTogether) {
    game.buttons().showFailPanel();
    game.buttons().showVictoryPanel();
    EXPECT_TRUE(shown(game.buttons().parts().failPanel));
    EXPECT_FALSE(shown(game.buttons().parts().victoryPanel));
    // The open panel must go first, or it would block the victory panel again. The second half
    // then checks the same rule the other way round.
    game.buttons().hideFailPanel();
    game.buttons().showVictoryPanel();
    game.buttons().showFailPanel();
    EXPECT_TRUE(shown(game.buttons().parts().victoryPanel));
    EXPECT_FALSE(shown(game.buttons().parts().failPanel));
}

TEST_F(ButtonManagerTest, OpeningAPanelFreesItsControlsAndComputesThePayment) {
    // Raised by hand, so that the check below shows that opening the panel lowers it.
    game.buttons().parts().victoryButtonProtector->setActive(true);
    buyTimes(FamilyId::melee, 8);  // prices 450 and 150
    buyTimes(FamilyId::ranged, 2);
    game.buttons().showVictoryPanel();
    EXPECT_FALSE(shown(game.buttons().parts().victoryButtonProtector));
    // A third of 450 + 150.
    EXPECT_EQ(game.gold().victoryEarn(), 200);
    // A second request while it is up changes nothing, not even a protector raised by the choice.
    game.buttons().parts().victoryButtonProtector->setActive(true);
    game.buttons().showVictoryPanel();
    EXPECT_TRUE(shown(game.buttons().parts().victoryButtonProtector));
}

// The choices' immediate steps; what follows a second later is the level loop's (see the scenario scripts).
TEST_F(ButtonManagerTest, NoThanksPaysAtOnceAndRaisesTheProtector) {
    buyTimes(FamilyId::melee, 3);  // prices 200 and 150
    buyTimes(FamilyId::ranged, 2);
    game.buttons().showVictoryPanel();
    game.buttons().victoryNoThanks();
    // A third of 200 + 150 is 116.67, and the fraction is dropped.
    EXPECT_EQ(game.gold().balance(), 50 + 116);
    EXPECT_TRUE(shown(game.buttons().parts().victoryButtonProtector));
    EXPECT_TRUE(shown(game.gm().parts().goldEffect));
    EXPECT_TRUE(shown(game.buttons().parts().victoryPanel));
}

TEST_F(ButtonManagerTest, FailNoThanksCountsAFailureForTheLevelGenerator) {
    LevelGenerator& levels = game.levels();
    // Both counts start above zero so that both effects show: the failures go from 2 to 3 and the
    // wins fall from 5 to 0.
    levels.setCounts(5, 2);
    game.buttons().showFailPanel();
    game.buttons().failNoThanks();
    EXPECT_TRUE(game.gm().lastFightLost());
    EXPECT_EQ(game.gold().balance(), 100);
    // The 50 gold paid on top of the first 50 is in the store as well, not only in memory.
    EXPECT_EQ(game.store().getInt("gold"), 100);
    EXPECT_TRUE(shown(game.buttons().parts().failButtonProtector));
    EXPECT_EQ(levels.failCount(), 3);
    EXPECT_EQ(levels.winCount(), 0);
    EXPECT_TRUE(shown(game.buttons().parts().failPanel));
}

}  // namespace
