#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "GameFixture.h"
#include "economy/GoldManager.h"
#include "flow/OfflineEarningManager.h"
#include "platform/ads/AdNetwork.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/LocalClock.h"
#include "platform/widgets/Text.h"
#include "services/AdService.h"

namespace {

TEST(OfflineEarningElapsed, RoundsToTheNearestSecondHalvesToEvenAndOverflowReadsAsZero) {
    const DateTime stamp = DateTime::fromFields(2026, 6, 1, 10, 0, 0);
    struct Case {
        double seconds;
        int32_t elapsed;
    };
    for (Case c : {Case{7200, 7200}, Case{7200.4, 7200}, Case{7200.5, 7200}, Case{7201.5, 7202},
                   Case{7200.501, 7201}, Case{-30.5, -30}, Case{2147483647, 2147483647},
                   Case{2147483648.0, 0}, Case{-2147483649.0, 0}, Case{400.0 * 365 * 86400, 0}})
        EXPECT_EQ(OfflineEarningManager::elapsedSeconds(stamp, stamp.plusSeconds(c.seconds)), c.elapsed)
            << c.seconds;
}

// Offers decided on the real game: the stamp is set as a number of seconds before now, on a whole second of
// the clock, and the start-up step runs at once.
class OfflineEarningTest : public GameFixture {
  protected:
    OfflineEarningManager& offline() { return *gm().managers().offlineEarningManager; }
    GameObject& panel() { return *offline().parts().panel; }
    GoldManager& gold() { return *gm().managers().goldManager; }
    std::optional<std::string> stamp() { return gm().managers().playerSettings->lastOfflineEarningTime(); }
    // Analytics events of that name the state has gathered since the start.
    int analytics(const std::string& name) {
        const StateWriter::Json now = state();
        int n = 0;
        for (const auto& event : now["events"])
            n += event["service"] == "analytics" && event["name"] == name ? 1 : 0;
        return n;
    }

    void onWholeSecond() {
        DateTime now = engine().clock().now();
        if (now.millisecond() != 0) engine().clock().advance((1000 - now.millisecond()) / 1000.0);
    }
    // Whether start-up offers with the last offer `seconds` ago. The stamp holds whole seconds, so the
    // clock moves on by the fraction after the stamp is written.
    bool offeredAfter(double seconds) {
        panel().setActive(false);
        onWholeSecond();
        double whole = std::floor(seconds);
        stampSet = engine().clock().now().plusSeconds(-whole).format();
        gm().managers().playerSettings->saveLastOfflineEarningTime(stampSet);
        engine().clock().advance(seconds - whole);
        offline().startupJobs();
        return panel().activeSelf();
    }
    std::string stampSet;
};

TEST_F(OfflineEarningTest, TheFirstStartSetsTheStampAndOffersNothing) {
    reachStartup();
    EXPECT_EQ(store().getString("lastOfflineEarningTime", "none"), "none");
    waitUntil(startTime + 4.0 + 2 * frameSeconds);
    std::vector<std::string> lines = takeLog();
    EXPECT_TRUE(logged(lines, "offlineearningson-> True"));
    EXPECT_TRUE(logged(lines, "offlineearningsminutes-> 120"));
    EXPECT_TRUE(logged(lines, "LAST OFFLINE EARNING KAYIT YOK!"));
    EXPECT_FALSE(panel().activeSelf());
    ASSERT_TRUE(stamp());
    EXPECT_EQ(*stamp(), store().getString("lastOfflineEarningTime", ""));
    std::optional<DateTime> parsed = DateTime::parse(*stamp());
    ASSERT_TRUE(parsed) << *stamp();
    EXPECT_LT(std::abs(engine().clock().now().secondsSince(*parsed)), 1.0);
}

TEST_F(OfflineEarningTest, TheOfferComesOnlyWhenTheWholePeriodHasPassed) {
    reachLevel();
    struct Case {
        const char* what;
        double secondsAgo;
        bool offered;
    };
    const Case cases[] = {
        {"exactly the period", 7200, false}, {"half a second more rounds to even", 7200.5, false},
        {"one second more", 7201, true},     {"ten minutes", 600, false},
        {"121 minutes", 121 * 60, true},     {"the clock set back", -3600, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(offeredAfter(c.secondsAgo), c.offered) << c.what;
        // The stamp moves only with an offer, to the time of the offer.
        EXPECT_EQ(*stamp(), c.offered ? engine().clock().now().format() : stampSet) << c.what;
        EXPECT_EQ(store().getString("lastOfflineEarningTime", ""), *stamp()) << c.what;
    }
}

TEST_F(OfflineEarningTest, AnUnreadableStampCountsAsAFirstStart) {
    reachLevel();
    for (const char* text :
         {"", "yesterday", "31.02.2026 10:00:00", "01.06.2026 10:00", "1.6.2026 10:00:00"}) {
        panel().setActive(false);
        gm().managers().playerSettings->saveLastOfflineEarningTime(text);
        takeLog();
        offline().startupJobs();
        EXPECT_FALSE(panel().activeSelf()) << text;
        EXPECT_TRUE(logged(takeLog(), "LAST OFFLINE EARNING KAYIT YOK!")) << text;
        EXPECT_EQ(*stamp(), engine().clock().now().format()) << text;
    }
}

TEST_F(OfflineEarningTest, SwitchedOffRemotelyNothingIsOfferedAndTheStampStays) {
    launch();
    setRemote("offlineearningson", "0");
    setRemote("offlineearningsminutes", "30");
    reachLevel();
    restartGame();  // the values fetched in the first run are active from the second on
    reachLevel();
    gm().managers().playerSettings->saveLastOfflineEarningTime("01.06.2026 08:00:00");
    offline().startupJobs();
    EXPECT_FALSE(offline().offersOn());
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_EQ(*stamp(), "01.06.2026 08:00:00");
    // Switched on again, the next start-up counts the time since the old stamp: it offers and moves the
    // stamp.
    setRemote("offlineearningson", "1");
    restartGame();
    reachLevel();
    EXPECT_TRUE(offline().offersOn());
    EXPECT_TRUE(panel().activeSelf());
    EXPECT_NE(*stamp(), "01.06.2026 08:00:00");
    EXPECT_EQ(offline().periodMinutes(), 30);
}

TEST_F(OfflineEarningTest, ThePlainClaimPaysTwiceTheVictoryRewardAndTheAdClaimFourTimes) {
    reachLevel();
    ASSERT_EQ(gold().getLevelEndEarn(), 100);
    ASSERT_TRUE(offeredAfter(7201));
    EXPECT_EQ(offline().parts().amountText->text(), "200");
    int32_t balance = gold().balance();
    offline().claimOfflineEarningNormal();
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_EQ(gold().balance(), balance + 200);
    EXPECT_TRUE(gm().parts().goldEffect->activeSelf());
    EXPECT_EQ(store().getInt("gold", 0), balance + 200);
    EXPECT_EQ(analytics("offlinerwd_normal"), 1);

    ASSERT_TRUE(offeredAfter(7201));
    AdService& ads = *gm().managers().ads;
    for (int i = 0; i < 600 && !ads.isRewardedReady(); ++i) frames(1);
    balance = gold().balance();
    offline().claimOfflineEarningAd();
    EXPECT_TRUE(panel().activeSelf()) << "open while the ad plays";
    ASSERT_NE(engine().ads().showing(), nullptr);
    wait(engine().ads().simulation().rewardedSeconds + 0.1);
    ASSERT_TRUE(engine().ads().closeShowing());
    frames(2);
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_EQ(gold().balance(), balance + 400);
    EXPECT_EQ(analytics("rewarded_offlinerwd_double"), 1);
    EXPECT_EQ(analytics("offlinerwd_normal"), 1) << "the doubled claim is not a plain one";
}

// The stamp marks the offer and is stored as the panel opens, before any claim: a game killed after the
// claim opens without the offer, so the gift is never paid twice.
TEST_F(OfflineEarningTest, AGameKilledAfterTheClaimDoesNotOfferItAgain) {
    reachLevel();
    ASSERT_TRUE(offeredAfter(7201));
    const int32_t paidOnce = gold().balance() + 200;
    offline().claimOfflineEarningNormal();
    restartGame();
    reachLevel();
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_EQ(gold().balance(), paidOnce);
}

TEST_F(OfflineEarningTest, ClosingPaysNothingAndAClaimPaysWhatTheRewardIsNow) {
    reachLevel();
    ASSERT_TRUE(offeredAfter(7201));
    int32_t balance = gold().balance();
    offline().closeOfflineEarningPanel();
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_EQ(gold().balance(), balance);

    ASSERT_TRUE(offeredAfter(7201));
    EXPECT_EQ(offline().parts().amountText->text(), "200");
    army().increaseCreate(
        FamilyId::melee,
        10 - army().stock(FamilyId::melee).created);  // fighters bought meanwhile: the reward is 183 now
    gold().setCosts();
    offline().claimOfflineEarningNormal();
    EXPECT_EQ(gold().balance(), balance + 366);
}

}  // namespace
