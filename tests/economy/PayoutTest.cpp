#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "army/ArmyManager.h"
#include "economy/GoldManager.h"
#include "economy/Payout.h"
#include "flow/OfflineEarningManager.h"
#include "game/PlayerSettings.h"
#include "platform/audio/AudioSystem.h"
#include "ui/GameButtonManager.h"

namespace {

// The payout of the real game scene, paying each kind of reward straight.
class PayoutTest : public GameFixture {
  protected:
    Payout& payout() { return *gm().gameObject().getComponent<Payout>(); }
    GoldManager& gold() { return *gm().managers().goldManager; }
    GameObject& coinEffect() { return *gm().parts().goldEffect; }

    // What a listener after the game's own ones finds as it hears a reward.
    struct Heard {
        Reward reward;
        int32_t storedGold;
        int32_t storedLevel;
        int32_t storedMeleeCount;
        std::string storedArmy;
        bool coinsFlying;
        std::vector<std::string> soundsSoFar;
    };
    Subscription listen(std::vector<Heard>& heard) {
        return payout().rewardPaid.subscribe([this, &heard](const Reward& r) {
            heard.push_back({r, store().getInt("gold"), store().getInt("savedLevel"),
                             store().getInt("meleeCreate", 1), store().getString("myarmy"),
                             coinEffect().activeSelf(), engine().audio().takeSounds()});
        });
    }
    void fillGridLeaving(int freeCells) {
        std::vector<GameObject*> placed;
        while (army().hasFreeCell(true))
            placed.push_back(army().generateChar(0, true, FamilyId::melee, 1.0f));
        for (int i = 0; i < freeCells; ++i) {
            army().destroyChar(placed.back());
            placed.pop_back();
        }
        army().saveCurrentArmy();
        frames(1);
    }
};

// Gold rewards: the balance and its store key, a victory's next level stored with it, the coins, the prize,
// then whoever listens; fighter rewards: the fighters, their counter and the saved army, the appear sound.
TEST_F(PayoutTest, EachKindPaysItsWayAndIsAnnouncedAfterItsStoreStepAndCoins) {
    reachLevel();
    struct Case {
        Reward reward;
        int32_t goldGained;
        int32_t storedLevel;
        size_t fightersGained;
        int32_t meleeCountGained, rangedCountGained;
        bool coins;
        const char* sound;
    };
    const Case cases[] = {
        {{RewardKind::victoryGold, 120}, 120, 2, 0, 0, 0, true, "prize"},
        {{RewardKind::defeatGold, 70}, 70, 1, 0, 0, 0, true, "prize"},
        {{RewardKind::offlineGold, 200}, 200, 1, 0, 0, 0, true, "prize"},
        {{RewardKind::fighters, 2, FamilyId::melee}, 0, 1, 2, 2, 0, false, "appear"},
        {{RewardKind::fighters, 2, FamilyId::ranged}, 0, 1, 2, 0, 2, false, "appear"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reward.kind));
        store().setInt("savedLevel", 1);
        coinEffect().setActive(false);
        engine().audio().takeSounds();
        const int32_t balance = gold().balance(), melee = army().stock(FamilyId::melee).created,
                      ranged = army().stock(FamilyId::ranged).created;
        const size_t fighters = army().playerFighters().size();
        const std::string savedArmy = store().getString("myarmy");
        std::vector<Heard> heard;
        Subscription listening = listen(heard);

        payout().pay(c.reward);

        EXPECT_EQ(gold().balance() - balance, c.goldGained);
        EXPECT_EQ(army().playerFighters().size() - fighters, c.fightersGained);
        EXPECT_EQ(army().stock(FamilyId::melee).created - melee, c.meleeCountGained);
        EXPECT_EQ(army().stock(FamilyId::ranged).created - ranged, c.rangedCountGained);
        EXPECT_EQ(gm().managers().playerSettings->savedLevel(), 1)
            << "the level moves on in memory with nextLevel";
        ASSERT_EQ(heard.size(), 1u);
        const Heard& h = heard[0];
        EXPECT_EQ(h.reward, c.reward);
        EXPECT_EQ(h.storedGold, gold().balance());
        EXPECT_EQ(h.storedLevel, c.storedLevel);
        EXPECT_EQ(h.storedMeleeCount, army().stock(FamilyId::melee).created);
        EXPECT_EQ(h.storedArmy != savedArmy, c.fightersGained > 0);
        EXPECT_EQ(h.coinsFlying, c.coins);
        EXPECT_EQ(h.soundsSoFar, std::vector<std::string>{c.sound}) << "the sound listens first";
    }
}

// A grid filled while the ad ran takes what fits: the announcement carries what was placed, and nothing
// placed is nothing paid.
TEST_F(PayoutTest, AFighterRewardOnAFullGridPaysWhatFits) {
    reachLevel();
    fillGridLeaving(1);
    const int32_t melee = army().stock(FamilyId::melee).created;
    std::vector<Heard> heard;
    Subscription listening = listen(heard);
    takeLog();
    engine().audio().takeSounds();
    payout().pay({RewardKind::fighters, 2, FamilyId::melee});
    EXPECT_TRUE(logged(takeLog(), "*** no free cell on the grid: 1 of 2 fighters placed"));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].reward, (Reward{RewardKind::fighters, 1, FamilyId::melee}));
    EXPECT_EQ(heard[0].soundsSoFar, std::vector<std::string>{"appear"});
    EXPECT_EQ(army().stock(FamilyId::melee).created, melee + 1);

    payout().pay({RewardKind::fighters, 2, FamilyId::melee});
    EXPECT_TRUE(logged(takeLog(), "*** no free cell on the grid: 0 of 2 fighters placed"));
    EXPECT_EQ(heard.size(), 1u) << "nothing placed, nothing announced";
    EXPECT_EQ(army().stock(FamilyId::melee).created, melee + 1);
    EXPECT_TRUE(engine().audio().takeSounds().empty()) << "nor rung";
}

// The plain choices of the result panels and the offline gift pay through the payout, as the wheel's and
// the purchase buttons' ads do (AdServiceTest): every paying place is heard.
TEST_F(PayoutTest, ThePlainChoicesArePaidThroughThePayout) {
    reachLevel();
    GameButtonManager& buttons = *gm().managers().gameButtonManager;
    std::vector<Heard> heard;
    Subscription listening = listen(heard);
    buttons.showFailPanel();
    buttons.failNoThanks();
    wait(1.1);
    buttons.showVictoryPanel();
    buttons.victoryNoThanks();
    wait(1.1);
    gm().managers().offlineEarningManager->claimOfflineEarningNormal();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].reward, (Reward{RewardKind::defeatGold, gold().failEarn()}));
    EXPECT_EQ(heard[1].reward, (Reward{RewardKind::victoryGold, gold().victoryEarn()}));
    EXPECT_EQ(heard[2].reward, (Reward{RewardKind::offlineGold, 2 * gold().victoryEarn()}));
}

}  // namespace
