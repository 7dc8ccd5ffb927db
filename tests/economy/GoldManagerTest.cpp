/*
 * Checks the gold arithmetic: purchase counters become prices, prices become level-end payments,
 * and balance changes reach the store and the counter text. The payment cases call static
 * functions with bare prices. The other tests run in a game world, where preferences are written
 * before the army and then the gold are initialised, so that both start from the stored values.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "TestWorld.h"
#include "army/ArmyManager.h"
#include "economy/GoldManager.h"
#include "platform/store/PrefStore.h"
#include "platform/widgets/Text.h"

namespace {

TEST(GoldPaymentTest, LevelEndPaymentsFollowThePrices) {
    struct Case {
        int32_t melee, fire, victory, defeat;
    };
    // Victory pays a third of both prices together, rounded down, once that beats the floor of
    // 100: (200 + 150) / 3 = 116. Defeat has a floor of 50 and works from one price, not the sum:
    // 299 / 3 = 99, though the pair totals 300.
    for (Case c :
         {Case{50, 50, 100, 50}, Case{150, 150, 100, 50}, Case{450, 150, 200, 150}, Case{200, 150, 116, 66},
          Case{100, 149, 100, 50}, Case{299, 1, 100, 99}, Case{0, 0, 100, 50}}) {
        EXPECT_EQ(GoldManager::victoryPayment({c.melee, c.fire}, nullptr), c.victory)
            << c.melee << "/" << c.fire;
        EXPECT_EQ(GoldManager::defeatPayment({c.melee, c.fire}, nullptr), c.defeat)
            << c.melee << "/" << c.fire;
    }
}

class GoldManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.reachLevel();
        game.clearStage();
    }
    TestWorld game{{.meleeLevels = 6, .fireLevels = 8}};
};

TEST_F(GoldManagerTest, FirstRunBalanceAndPrices) {
    game.army().init();
    game.gold().init();
    EXPECT_EQ(game.gold().balance(), 50);
    EXPECT_EQ(game.gold().cost(FamilyId::melee), 50);
    EXPECT_EQ(game.gold().cost(FamilyId::ranged), 50);
    EXPECT_EQ(game.gold().counter()->text(), "50");
    EXPECT_EQ(game.gold().priceLabel(FamilyId::melee)->text(), "50");
    EXPECT_FALSE(game.gold().isAd(FamilyId::melee));
    // A balance equal to the price still buys; one coin less, 49 against 50, turns both buttons to
    // ads.
    game.gold().decreaseGold(1);
    EXPECT_TRUE(game.gold().isAd(FamilyId::melee));
    EXPECT_TRUE(game.gold().isAd(FamilyId::ranged));
    EXPECT_EQ(game.gold().getLevelEndEarn(), 100);
    EXPECT_EQ(game.gold().victoryEarn(), 100);
    EXPECT_EQ(game.gold().getLevelFailEarn(), 50);
}

TEST_F(GoldManagerTest, PricesComeFromThePurchaseCounters) {
    game.store().setInt("meleeCreate", 9);
    game.store().setInt("fireCreate", 3);
    game.store().setInt("gold", 1234567);
    game.army().init();
    game.gold().init();
    EXPECT_EQ(game.gold().cost(FamilyId::melee), 450);
    EXPECT_EQ(game.gold().cost(FamilyId::ranged), 150);
    EXPECT_EQ(game.gold().counter()->text(), "1.2M");
    EXPECT_EQ(game.gold().getLevelEndEarn(), 200);
    // Read before getLevelFailEarn() runs, failEarn() still holds 50; the call after it works out
    // 450 / 3 = 150.
    EXPECT_EQ(game.gold().failEarn(), 50);
    EXPECT_EQ(game.gold().getLevelFailEarn(), 150);
    game.army().increaseCreate(FamilyId::melee, 1);
    // The label follows the raised counter only through this call: 10 x 50 = 500.
    game.gold().setButtonTexts();
    EXPECT_EQ(game.gold().priceLabel(FamilyId::melee)->text(), "500");
}

TEST_F(GoldManagerTest, APriceBeyondTheRangeStaysOutOfReach) {
    // 50 x 50,000,000 does not fit in 32 bits: a wrapped, negative price would pay the buyer.
    game.store().setInt("meleeCreate", 50'000'000);
    game.store().setInt("fireCreate", INT32_MAX);
    game.store().setInt("gold", 1'000'000);
    game.army().init();
    game.gold().init();
    EXPECT_EQ(game.gold().cost(FamilyId::melee), INT32_MAX);
    EXPECT_EQ(game.gold().cost(FamilyId::ranged), INT32_MAX);
    EXPECT_TRUE(game.gold().isAd(FamilyId::melee));
    EXPECT_TRUE(game.gold().isAd(FamilyId::ranged));
    // The two capped prices must be added in 64 bits, as their sum overflows int32_t before the
    // division by 3.
    EXPECT_EQ(game.gold().getLevelEndEarn(), static_cast<int32_t>((2LL * INT32_MAX) / 3));
}

TEST_F(GoldManagerTest, EveryChangeIsStoredAndShown) {
    game.gold().init();
    EXPECT_FALSE(game.store().has("gold"));
    // Adding nothing still writes the balance, which init() alone leaves unstored.
    game.gold().increaseGold(0);
    EXPECT_EQ(game.store().getInt("gold", -1), 50);
    game.gold().increaseGold(1450);
    EXPECT_EQ(game.gold().counter()->text(), "1.5k");
    // Spending has no floor at zero: 1500 - 1600 is kept, stored and shown as -100.
    game.gold().decreaseGold(1600);
    EXPECT_EQ(game.gold().balance(), -100);
    EXPECT_EQ(game.store().getInt("gold"), -100);
    EXPECT_EQ(game.gold().counter()->text(), "-100");
}

}  // namespace
