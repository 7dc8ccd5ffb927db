#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "economy/FighterSale.h"
#include "economy/GoldManager.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "ui/GameButtonManager.h"
#include "ui/TutorialManager.h"

// Readable in a failed comparison.
void PrintTo(const SaleQuote& q, std::ostream* out) {
    *out << "{" << q.purchases << " purchases, " << q.gold << " gold}";
}

namespace {

// The rule alone: counters, levels, steps and ledgers against what a sale rolls back and pays.
TEST(FighterSaleRule, RollsBackUpToTwoToTheLevelLessOnePurchasesAndPaysHalfTheirPricesWithinTheLedger) {
    struct Case {
        int32_t counter, position, step;
        int64_t unpaid;
        SaleQuote expected;
    };
    const Case cases[] = {
        {1, 0, 50, 1000, {0, 0}},    // nothing bought since the start: nothing to roll back
        {2, 0, 50, 1000, {1, 25}},   // the purchase at counter 1 cost 50
        {6, 1, 50, 1000, {2, 225}},  // counters 4 and 5: 200 + 250
        {3, 3, 50, 1000, {2, 75}},   // a level-4 fighter wants 8, only 2 lie above the start
        {11, 2, 7, 1000, {4, 119}},  // counters 7 to 10 at 7 each: 238
        {6, 1, 50, 100, {2, 100}},   // the ledger holds less than half the prices
        {6, 1, 50, 0, {2, 0}},       // fighters from ads only: no gold spent, none paid back
        {INT32_MAX, 40, 1'000'000, INT32_MAX, {1 << 30, INT32_MAX}},  // no overflow at the ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.counter) + " at position " + std::to_string(c.position));
        EXPECT_EQ(FighterSale::quote(c.counter, c.position, c.step, c.unpaid), c.expected);
    }
}

// The real game at level 3 (past the tutorial's hands) with a level-2 melee fighter in "00" and a ranged
// one in "13".
class FighterSaleTest : public GameFixture {
  protected:
    void startAtLevelThree(int32_t gold, int32_t meleeCounter) {
        launch();
        store().setInt("savedLevel", 3);
        store().setInt("gold", gold);
        store().setInt("meleeCreate", meleeCounter);
        store().setString("myarmy", R"({"Items":[{"charId":1,"coord":"00","isMelee":true,"scaleFact":0},)"
                                    R"({"charId":1000,"coord":"13","isMelee":false,"scaleFact":0}]})");
        restartGame();
        reachLevel();
    }
    GoldManager& gold() { return *gm().managers().goldManager; }
    GameButtonManager& buttons() { return *gm().managers().gameButtonManager; }
    FighterSale& sale() { return *gm().gameObject().getComponent<FighterSale>(); }
    bool spotShown() { return state()["ui"].contains("sellSpot"); }
    // The sell spot's centre in world units at the camera's depth, for the finger.
    Vec3 spotCentre() {
        auto centre = world().runner().visibleControlCentre("sellSpot");
        if (!centre) throw std::runtime_error("no sell spot shows");
        Camera& camera = *Camera::main(scene());
        return camera.screenToWorld({centre->x, static_cast<float>(engine().screenHeight()) - centre->y, 0});
    }
};

// Held, the fighter brings the spot up with what its sale pays; let go on it, it is sold: gone from the grid
// and the saved army, its counter rolled back, the gold paid, all in the store; the spot is gone again.
TEST_F(FighterSaleTest, LettingGoOnTheSpotSellsForTheAmountItShowed) {
    startAtLevelThree(1000, 5);
    buttons().goldAction(FamilyId::melee);  // 250 spent: counter 6
    ASSERT_EQ(gold().balance(), 750);
    EXPECT_FALSE(spotShown());

    world().down(world().centre(true, "00"));
    ASSERT_TRUE(spotShown());
    EXPECT_EQ(state()["ui"]["sellSpotAmount"]["text"], "+225");
    const Vec3 spot = spotCentre();
    for (int i = 0; i < 6; ++i) world().move(spot);
    world().up();
    frames(1);

    EXPECT_FALSE(spotShown());
    EXPECT_EQ(world().idIn(true, "00"), -1);
    EXPECT_EQ(gold().balance(), 975);
    EXPECT_EQ(store().getInt("gold"), 975);
    EXPECT_EQ(store().getInt("meleeCreate"), 4);
    EXPECT_EQ(store().getInt("spentGold"), 25);
    EXPECT_EQ(gold().cost(FamilyId::melee), 200);
    EXPECT_EQ(store().getString("myarmy").find(R"("charId":1,)"), std::string::npos);
}

// Let go anywhere else, nothing is sold and the spot goes; nothing is stored of the ledger before a sale.
TEST_F(FighterSaleTest, LettingGoElsewhereSellsNothing) {
    startAtLevelThree(1000, 5);
    buttons().goldAction(FamilyId::melee);
    const std::string army = store().getString("myarmy");
    world().drag("00", {"01"});
    frames(20);
    EXPECT_FALSE(spotShown());
    EXPECT_EQ(gold().balance(), 750);
    EXPECT_EQ(store().getInt("meleeCreate"), 6);
    EXPECT_FALSE(store().has("spentGold"));
    EXPECT_EQ(world().idIn(true, "01"), 1);
}

// While the first level's hand shows how to merge, holding a fighter brings no spot.
TEST_F(FighterSaleTest, NoSpotWhileTheTutorialHandShows) {
    reachLevel();
    ASSERT_TRUE(gm().managers().tutorialManager && gm().managers().tutorialManager->parts().hand &&
                gm().managers().tutorialManager->parts().hand->activeSelf());
    world().down(world().centre(true, "11"));
    frames(2);
    EXPECT_FALSE(spotShown());
    world().up();
}

// Buying, merging, fighters from ads and selling, in any order, never leave more gold than there was: the
// sales pay back at most what the purchases cost.
TEST_F(FighterSaleTest, NoSequenceOfPurchasesMergesAdsAndSalesMakesGold) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TearDown();
        startAtLevelThree(5000, 1);
        std::mt19937_64 rng(seed);
        const int32_t start = gold().balance();
        for (int step = 0; step < 60; ++step) {
            const FamilyId family = rng() % 2 ? FamilyId::melee : FamilyId::ranged;
            std::vector<Ref<GameObject>> mine;
            for (const Ref<GameObject>& unit : army().playerFighters())
                if (unit && !unit->markedForDestroy()) mine.push_back(unit);
            switch (rng() % 4) {
                case 0:
                    buttons().goldAction(family);
                    break;
                case 1:
                    buttons().adActionAfterAd(family);
                    break;
                case 2: {  // the first equal pair merges
                    std::map<int32_t, std::string> seen;
                    for (const Ref<GameObject>& unit : mine) {
                        FighterBrain* ai = unit->getComponent<FighterBrain>();
                        if (!ai || !ai->record() || !ai->standing().cell || army().isLastLevel(*ai->record()))
                            continue;
                        auto [it, first] = seen.emplace(ai->record()->id, ai->standing().cell->name());
                        if (first) continue;
                        world().drag(ai->standing().cell->name(), {it->second});
                        break;
                    }
                    break;
                }
                default:
                    if (mine.empty()) break;
                    GameObject& fighter = *mine[rng() % mine.size()];
                    FighterBrain* ai = fighter.getComponent<FighterBrain>();
                    if (ai && ai->record()) sale().sell(fighter, *ai->record());
            }
            frames(25);
            ASSERT_LE(gold().balance(), start) << "after step " << step;
            ASSERT_GE(sale().unpaid(), 0);
        }
    }
}

}  // namespace
