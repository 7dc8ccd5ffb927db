/*
 * Plays the game against a simulated ad network and checks when ads may show, when failed loads
 * are tried again, who is paid for a watched ad and what the consent answer passes on. Tests bring
 * the game up with launch, reachStartup or reachLevel, steer the network and the clock with script
 * lines, and let game time pass through frames and wait. A network setting meant to shape the
 * first loads has to be scripted before the game starts its ads. Results are read from the
 * network, the store, the panels and the log; takeLog empties the log, so a call whose result is
 * dropped marks where a check begins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "economy/GoldManager.h"
#include "flow/OfflineEarningManager.h"
#include "flow/SpinManager.h"
#include "platform/ads/AdNetwork.h"
#include "platform/engine/LocalClock.h"
#include "services/AdService.h"
#include "services/DeploymentSettings.h"
#include "ui/GameButtonManager.h"

namespace {

class AdServiceTest : public GameFixture {
  protected:
    AdNetwork& net() { return engine().ads(); }
    AdService& ads() { return *gm().managers().ads; }
    GameButtonManager& buttons() { return *gm().managers().gameButtonManager; }
    PlayerSettings& data() { return *gm().managers().playerSettings; }

    // Gives a load up to 600 frames. A failed ASSERT in a helper leaves only the helper, so the
    // calling test still runs on after a timeout.
    void waitForInterstitial() {
        for (int i = 0; i < 600 && !ads().isInterstitialReady(); ++i) frames(1);
        ASSERT_TRUE(ads().isInterstitialReady());
    }
    void waitForRewarded() {
        for (int i = 0; i < 600 && !ads().isRewardedReady(); ++i) frames(1);
        ASSERT_TRUE(ads().isRewardedReady());
    }
    // Asks for a rewarded ad as `ask` does, watches it to the end and closes it.
    void watchRewarded(const std::function<void()>& ask) {
        // Asking before an ad is loaded would only bring up the not-ready notice, and the check
        // for a showing ad below would fail.
        waitForRewarded();
        ask();
        ASSERT_NE(net().showing(), nullptr);
        // The extra 0.1 s takes the ad past its full length, so the reward is earned before the
        // close. A close before the end pays nothing.
        wait(net().simulation().rewardedSeconds + 0.1);
        ASSERT_TRUE(net().closeShowing());
        frames(2);
    }
    // Covers tests that care about the kind and the callback but not about which button asked.
    // Capturing by reference is enough because ask runs before this call returns.
    void watchRewarded(
        int32_t kind, std::function<void()> onReward = [] {}) {
        watchRewarded([&] { ads().showRewarded(kind, onReward, noReward()); });
    }
    // What the game's own askers are told when no reward comes.
    std::function<void(AdService::NoReward)> noReward() {
        return GameButtonManager::whenNoReward(&buttons());
    }
    // An interstitial has its own delay before it can be closed, separate from the length of a
    // rewarded ad, so the wait has to outlast that delay first.
    void closeInterstitial() {
        wait(net().simulation().interstitialCloseSeconds + 0.1);
        ASSERT_TRUE(net().closeShowing());
        frames(2);
    }
    static size_t count(const std::vector<std::string>& lines, const std::string& prefix) {
        // rfind with start position 0 can match only at the beginning of a line, which makes this
        // a starts-with test; the prefix further along in a line does not count.
        return static_cast<size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
};

TEST_F(AdServiceTest, FrequencyRuleNeedsTheWholeIntervalAndTheStartLevel) {
    reachLevel();
    struct Case {
        const char* what;
        double secondsAgo;
        int32_t startAdLevel;
        bool shown;
    };
    // The limit is inclusive: with an interval of 60, 59 s is refused and 60 s is allowed. The
    // last case has waited long enough but is on level 1 with ads starting at level 2, so the
    // level alone refuses it.
    const Case cases[] = {
        {"59 s after the last", 59, 1, false},
        {"exactly 60 s after", 60, 1, true},
        {"an hour after, below the first ad level", 3600, 2, false},
    };
    for (const Case& c : cases) {
        // An ad is loaded before each case, including after the one that used its ad up, so a
        // refusal can come only from the frequency rule.
        waitForInterstitial();
        data().setAdFrequency(60);
        data().setStartAdLevel(c.startAdLevel);
        data().setInterstitialTime(c.secondsAgo);
        takeLog();
        EXPECT_EQ(ads().showInterstitialWithCheck(), c.shown) << c.what;
        EXPECT_EQ(net().showing() != nullptr, c.shown) << c.what;
        EXPECT_EQ(logged(takeLog(), "**** NOT SHOWN! "), !c.shown) << c.what;
        if (c.shown) {
            // The ad is still on screen here. The count is 1 because only one of the three cases
            // shows an ad, and the second request fails since the 60 s began again with this show.
            frames(2);
            EXPECT_EQ(store().getInt("intcomp", 0), 1);
            EXPECT_FALSE(ads().showInterstitialWithCheck()) << "the clock restarted at the show";
            closeInterstitial();
        }
    }
}

TEST_F(AdServiceTest, NoInterstitialWhileNoneIsLoadedAndALoadIsAskedFor) {
    launch();
    // Scripted between launch and reachLevel so that the loads made while the game starts already
    // find no ad.
    script("ads fill 0");
    reachLevel();
    // An hour since the last ad satisfies the frequency rule, which leaves the missing ad as the
    // reason for the refusal.
    data().setInterstitialTime(3600);
    EXPECT_FALSE(ads().showInterstitialWithCheck());
    EXPECT_EQ(net().loadState(ads().interstitialUnitId()), AdNetwork::LoadState::Loading);
}

TEST_F(AdServiceTest, ARewardedAdPostponesTheNextInterstitialByTheWholeInterval) {
    reachLevel();
    data().setAdFrequency(60);
    // The interstitial is ready before the rewarded ad plays, so the refusal below is due to the
    // clock and not to an unfinished load.
    waitForInterstitial();
    watchRewarded(AdService::REWARD_TYPE_MELEE);
    // 59 s after the rewarded ad is still short of the interval of 60; the further second below
    // completes it.
    script("clock +59");
    EXPECT_FALSE(ads().showInterstitialWithCheck());
    script("clock +1");
    EXPECT_TRUE(ads().showInterstitialWithCheck());
}

TEST_F(AdServiceTest, FailedLoadsRetryAfterGrowingDelaysAndASuccessStartsOver) {
    launch();
    // With no latency a failure follows its request at once, so the time between two failures is
    // the retry delay itself.
    script("ads fill 0\nads latency 0");
    std::vector<double> failures;
    // The handler writes to a local vector, so it must be unsubscribed before the test ends; this
    // serves as the key for that.
    net().interstitial.loadFailed.subscribe(
        this, [&](const std::string&, const AdError&) { failures.push_back(engine().time().time()); });
    reachStartup();
    // Eight failures give seven gaps, 190 s of game time in total. The frame limit ends the loop
    // if the retries stop coming.
    for (int i = 0; i < 20000 && failures.size() < 8; ++i) frames(1);
    ASSERT_EQ(failures.size(), 8u);
    // The delay doubles from 2 s and stays at 64 s from the sixth failure on, as the repeated last
    // value shows.
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    // Retries can start only on a frame, so each gap may be off by a few frames; the tolerance is
    // two and a half.
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_NEAR(failures[i + 1] - failures[i], expected[i], 2.5 * frameSeconds)
            << "after failure " << i + 1;
    EXPECT_EQ(ads().interstitialFailures(), 8);
    EXPECT_TRUE(ads().interstitialRetryPending());

    script("ads fill 1");
    // The retry pending after the eighth failure is at most 64 s away, so this wait is sure to
    // include it.
    wait(64.1);
    EXPECT_TRUE(ads().isInterstitialReady());
    EXPECT_EQ(ads().interstitialFailures(), 0);

    // Used up and the network dry again: the delay is back at 2 s.
    script("ads fill 0");
    failures.clear();
    // Shows without the frequency check, since the time since the last ad does not matter here.
    // The first failure recorded is the load asked for by this show, the second its first retry.
    ads().showInterstitial();  // asks for the next one at once
    closeInterstitial();
    ASSERT_GE(failures.size(), 2u);
    EXPECT_NEAR(failures[1] - failures[0], 2, 2.5 * frameSeconds);
    net().interstitial.loadFailed.unsubscribe(this);
}

TEST_F(AdServiceTest, AWheelAdClosedEarlyPaysNothingAndFreesBothPanels) {
    reachLevel();
    waitForRewarded();
    int32_t gold = gm().managers().goldManager->balance();
    int calls = 0;
    // Both protectors are switched on by hand, so finding them off later proves that the early
    // close released them, whichever panel asked.
    buttons().parts().victoryButtonProtector->setActive(true);
    buttons().parts().failButtonProtector->setActive(true);
    ads().showRewarded(
        AdService::REWARD_TYPE_SPINNER_VICTORY,
        [&] {
            ++calls;
            buttons().victoryClaimAfterAds(500);
        },
        noReward());
    // One second short of the full length, so the ad is closed before its reward is earned.
    wait(net().simulation().rewardedSeconds - 1);
    takeLog();
    ASSERT_TRUE(net().closeShowing());
    frames(2);
    // A victory claim moves to the next level about a second later. Waiting 1.5 s lets a claim
    // made by mistake show up in the saved level as well as in the gold.
    wait(1.5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(gm().managers().goldManager->balance(), gold);
    EXPECT_EQ(data().savedLevel(), 1);
    EXPECT_FALSE(buttons().parts().victoryButtonProtector->activeSelf());
    EXPECT_FALSE(buttons().parts().failButtonProtector->activeSelf());
    std::vector<std::string> lines = takeLog();
    EXPECT_TRUE(logged(lines, "***Odul alinmadan kapandi"));
    EXPECT_FALSE(logged(lines, "******Rewarded received!"));
    EXPECT_EQ(store().getInt("rewardedcomp", 0), 0);

    // The next ad, watched to the end, pays its own asker and not the one of the ad closed early.
    int nextCalls = 0;
    watchRewarded(AdService::REWARD_TYPE_MELEE, [&] { ++nextCalls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(nextCalls, 1);
}

TEST_F(AdServiceTest, ARewardCallsBackItsAskerOnceAndLogsTheKind) {
    reachLevel();
    int calls = 0;
    takeLog();
    watchRewarded(AdService::REWARD_TYPE_SPINNER_FAIL, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(logged(takeLog(), "***COMPLETED! " + std::to_string(AdService::REWARD_TYPE_SPINNER_FAIL)));

    // Without a loaded ad there is the notice and never a call.
    script("ads fill 0");
    waitForRewarded();  // the one loaded before the network ran dry
    // Uses up the last loaded ad. The load that follows finds nothing, which is why no rewarded ad
    // is ready afterwards.
    watchRewarded(AdService::REWARD_TYPE_MELEE, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    ASSERT_FALSE(ads().isRewardedReady());
    ads().showRewarded(
        AdService::REWARD_TYPE_MELEE, [&] { ++calls; }, noReward());
    EXPECT_EQ(net().showing(), nullptr);
    EXPECT_TRUE(buttons().parts().adsNotReadyPanel->activeSelf());
    // Longer than a whole ad, so a callback that came late would still be counted.
    wait(net().simulation().rewardedSeconds + 1);
    EXPECT_EQ(calls, 2);
}

// Every place that asks for a rewarded ad is paid what it asked for, through the real controls.
TEST_F(AdServiceTest, EachAskerIsPaidItsOwnReward) {
    reachLevel();
    GoldManager& account = *gm().managers().goldManager;
    auto wheel = [&](bool fail) -> SpinManager& {
        GameObject* panel = fail ? buttons().parts().failPanel : buttons().parts().victoryPanel;
        return *panel->getComponentInChildren<SpinManager>();
    };
    // Goes through the wheel's own claim instead of calling the ad service, so the delay before
    // the ad is part of what is tested. The panel gets 0.7 s before the press.
    auto claimOnWheel = [&](bool fail) {
        fail ? buttons().showFailPanel() : buttons().showVictoryPanel();
        wait(0.7);
        wheel(fail).claim();
        wait(0.45);  // the ad is asked for 0.4 s after the press
    };
    struct Case {
        const char* what;
        std::function<void()> ask;
        size_t fighters;  // the player's army afterwards
        // A function and not a number, because the wheel's amount is known only after the claim;
        // it is called once the ad has been watched.
        std::function<int32_t()> goldGained;
        int32_t levelAfter;  // a second after the reward
        bool isFail;
    };
    // The cases share one game and build on each other, so their order matters. The army starts
    // with 2 fighters and each of the two buttons adds 2, giving 4 and then 6; the victory wheel
    // moves the level to 2, where the offline case finds it.
    const Case cases[] = {
        {"melee button", [&] { buttons().adAction(FamilyId::melee); }, 4, [] { return 0; }, 1, false},
        {"ranged button", [&] { buttons().adAction(FamilyId::ranged); }, 6, [] { return 0; }, 1, false},
        // The level is rebuilt as after a defeat, with the army as saved: the fighters the ads gave too.
        {"fail wheel", [&] { claimOnWheel(true); }, 6, [&] { return wheel(true).claimedAmount(); }, 1, true},
        {"victory wheel", [&] { claimOnWheel(false); }, 6, [&] { return wheel(false).claimedAmount(); }, 2,
         false},
        {"offline double", [&] { gm().managers().offlineEarningManager->claimOfflineEarningAd(); }, 6,
         [&] { return 4 * account.victoryEarn(); }, 2, false},
    };
    int32_t rewards = 0;
    for (const Case& c : cases) {
        int32_t gold = account.balance();
        int32_t fails = gm().managers().levelGenerator->failCount();
        watchRewarded(c.ask);
        EXPECT_EQ(store().getInt("rewardedcomp", 0), ++rewards) << c.what;
        // Gold is compared before the wait because it is paid with the reward, while the level is
        // rebuilt about a second later.
        EXPECT_EQ(account.balance() - gold, c.goldGained()) << c.what;
        wait(1.1);
        EXPECT_EQ(army().playerFighters().size(), c.fighters) << c.what;
        EXPECT_EQ(data().savedLevel(), c.levelAfter) << c.what;
        EXPECT_EQ(gm().lastFightLost(), c.isFail) << c.what;
        EXPECT_EQ(gm().managers().levelGenerator->failCount(), fails) << "only no-thanks counts as a failure";
    }
    // Each kind starts with a count of 1 and its button adds 2 fighters, so both counts end at 3.
    // Rebuilding the army for a new level does not raise them.
    EXPECT_EQ(army().stock(FamilyId::melee).created, 3);
    EXPECT_EQ(army().stock(FamilyId::ranged).created, 3);
}

TEST_F(AdServiceTest, ConsentDecidesTheFlagsAndWhetherThePanelAsks) {
    launch();
    struct Case {
        int32_t consent;
        int dialogState;
        const char* line;
        // An empty optional means the flag was not set at all, which differs from being set to
        // false.
        std::optional<bool> hasUserConsent, doNotSell;
        bool asks;
    };
    // A stored answer of 2 gives consent false and do-not-sell true, and 1 gives the reverse. With
    // 0 both flags stay unset, and the panel asks only if the dialog state is 1. That case must
    // stay last, because the code after the loop answers its panel.
    const Case cases[] = {
        {2, 2, "***GDPR not accepted", false, true, false},
        {1, 2, "***GDPR accepted", true, false, false},
        {0, 2, "***Not a GDPR case", std::nullopt, std::nullopt, false},
        {0, 0, "***Gdpr unknown", std::nullopt, std::nullopt, false},
        {1, 1, "***Gdpr Applies and consent already shown once", true, false, false},
        {0, 1, "***Gdpr Applies and consent shown", std::nullopt, std::nullopt, true},
    };
    for (const Case& c : cases) {
        std::string what =
            "consent " + std::to_string(c.consent) + ", state " + std::to_string(c.dialogState);
        store().setInt("consent", c.consent);
        script("ads consent-state " + std::to_string(c.dialogState));
        // The stored answer and the dialog state are set before the restart so that the new start
        // reads them. Flags do not carry over either: the third case expects none although the
        // second has set both.
        restartGame();
        takeLog();
        reachStartup();
        frames(3);
        std::vector<std::string> lines = takeLog();
        EXPECT_TRUE(logged(lines, c.line)) << what;
        EXPECT_EQ(net().hasUserConsent(), c.hasUserConsent) << what;
        EXPECT_EQ(net().doNotSell(), c.doNotSell) << what;
        EXPECT_EQ(buttons().parts().consent->activeSelf(), c.asks) << what;
        EXPECT_EQ(count(lines, "***CONSENT :"), c.asks ? 0u : 1u) << what << ": ads start only once answered";
    }
    // The last case asked: the answer is stored and starts the ads with it.
    buttons().consentYes();
    frames(3);
    EXPECT_FALSE(buttons().parts().consent->activeSelf());
    EXPECT_EQ(store().getInt("consent", 0), 1);
    EXPECT_EQ(net().hasUserConsent(), true);
    EXPECT_EQ(net().doNotSell(), false);
}

TEST_F(AdServiceTest, RepeatedInitLeavesOneSubscriptionOfEveryHandler) {
    reachLevel();
    takeLog();
    // reachLevel has already started the ads once, so with these two calls a handler that was
    // added without removing the old one would be counted three times.
    ads().init(GameButtonManager::askConsent(&buttons()));
    frames(2);
    ads().init(GameButtonManager::askConsent(&buttons()));
    frames(2);
    EXPECT_EQ(count(takeLog(), "***CONSENT :"), 2u) << "each start runs the start-up once";
    EXPECT_EQ(net().sdkInitialized.subscriberCount(), 1u);
    for (AdNetwork::UnitEvents* e : {&net().interstitial, &net().rewarded}) {
        // The braced list needs a single event type, so loadFailed, whose handler takes an
        // AdError, is checked separately below.
        for (auto* event : {&e->loaded, &e->displayed, &e->clicked, &e->hidden, &e->revenuePaid})
            EXPECT_EQ(event->subscriberCount(), 1u) << event->name();
        EXPECT_EQ(e->loadFailed.subscriberCount(), 1u);
        EXPECT_EQ(e->displayFailed.subscriberCount(), 1u);
    }
    EXPECT_EQ(net().rewarded.receivedReward.subscriberCount(), 1u);
    EXPECT_EQ(net().banner.loaded.subscriberCount(), 1u);
    EXPECT_EQ(net().banner.loadFailed.subscriberCount(), 1u);
    EXPECT_EQ(net().banner.revenuePaid.subscriberCount(), 1u);
}

TEST_F(AdServiceTest, AnAdPurchaseNeverOutgrowsTheGrid) {
    launch();
    // The store is written before the level is reached, so the player begins without gold to buy
    // fighters with.
    store().setInt("gold", 0);
    reachLevel();
    // Walks the 3 by 5 cells row by row, named 00 to 24, and places a fighter on each free one
    // until the army has the size asked for. Both loops test the size, so it stops in the middle
    // of a row.
    auto fillUpTo = [this](size_t fighters) {
        for (int row = 0; row < 3 && army().playerFighters().size() < fighters; ++row)
            for (int col = 0; col < 5 && army().playerFighters().size() < fighters; ++col)
                if (GameObject* cell = ArmyManager::findCell(gm().parts().theGrid,
                                                             std::to_string(row) + std::to_string(col));
                    cell && ArmyManager::isFree(*cell))
                    army().generateMelee(0, true, std::to_string(row) + std::to_string(col));
    };
    // One cell left: the reward places one fighter and counts one purchase.
    fillUpTo(14);
    for (int i = 0; i < 600 && !ads().isRewardedReady(); ++i) frames(1);
    buttons().adAction(FamilyId::melee);
    ASSERT_NE(net().showing(), nullptr);
    wait(net().simulation().rewardedSeconds + 0.1);
    // Checked while the ad is still open, since the reward is given at its end and not at its
    // close. A purchase normally adds 2 fighters, but 14 of 15 cells are taken, so one is placed
    // and the count goes from 1 to 2.
    EXPECT_EQ(army().playerFighters().size(), 15u);
    EXPECT_EQ(army().stock(FamilyId::melee).created, 2);
    ASSERT_TRUE(net().closeShowing());
    frames(2);

    // Full: refused before any ad.
    takeLog();
    buttons().adAction(FamilyId::ranged);
    EXPECT_EQ(net().showing(), nullptr);
    EXPECT_TRUE(logged(takeLog(), "*** no free cell on the grid: purchase refused"));
    EXPECT_EQ(army().stock(FamilyId::ranged).created, 1);
}

TEST_F(AdServiceTest, NoAdReadyShowsTheNoticeGivesNothingAndFreesThePanels) {
    launch();
    script("ads fill 0");
    reachLevel();
    buttons().parts().victoryButtonProtector->setActive(true);
    buttons().adAction(FamilyId::ranged);
    EXPECT_TRUE(buttons().parts().adsNotReadyPanel->activeSelf());
    EXPECT_FALSE(buttons().parts().victoryButtonProtector->activeSelf());
    EXPECT_EQ(net().showing(), nullptr);
    // Leaves time for a reward that might arrive late; the army must still be the 2 fighters it
    // started with.
    wait(12);
    EXPECT_EQ(army().playerFighters().size(), 2u);
    EXPECT_EQ(army().stock(FamilyId::ranged).created, 1);
    buttons().hideAdsNotReady();
    EXPECT_FALSE(buttons().parts().adsNotReadyPanel->activeSelf());
}

TEST_F(AdServiceTest, KeysAndUnitIdsStayOutOfTheLogAndTheState) {
    reachLevel();
    // The lines from the start of the game are kept too, because the SDK key and the first loads
    // are used there.
    std::vector<std::string> lines = takeLog();
    waitForInterstitial();
    data().setInterstitialTime(3600);
    ASSERT_TRUE(ads().showInterstitialWithCheck());
    closeInterstitial();
    watchRewarded(AdService::REWARD_TYPE_MELEE);
    // Hiding and showing the banner adds its log lines to those of the other two formats.
    ads().hideBanner();
    ads().showBanner();
    for (const std::string& line : takeLog()) lines.push_back(line);
    std::string dump = state().dump();
    const DeploymentSettings& settings = *session().game().settings;
    for (const std::string& secret : {settings.adSdkKey.reveal(), settings.bannerAdUnitId,
                                      settings.interstitialAdUnitId, settings.rewardedAdUnitId}) {
        for (const std::string& line : lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        EXPECT_EQ(dump.find(secret), std::string::npos);
    }
    // The revenue lines show that all three formats really wrote to the collected log, so finding
    // no key or id in it means something.
    EXPECT_TRUE(logged(lines, "***REVENUE FIRED: INTER"));
    EXPECT_TRUE(logged(lines, "***REVENUE FIRED: REWARDED"));
    EXPECT_TRUE(logged(lines, "***REVENUE FIRED: BANNER"));
}

}  // namespace
