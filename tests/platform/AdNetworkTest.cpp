/*
 * Drives a simulated ad network through loading, showing and closing ads and checks which events
 * it delivers, and in what order. The fixture owns the clock: a test calls the network, moves time
 * on with advance, which also pumps, and then compares the recorded events. take empties the
 * record, so each expectation covers only what came since the last one. Settings in sim have to be
 * changed before start builds the network from them.
 */
#include "platform/ads/AdNetwork.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace {

// A network on a clock the test moves; every event it delivers is recorded as "event name unit".
class AdNetworkTest : public ::testing::Test {
  protected:
    double now = 0;
    AdSimulation sim;
    std::unique_ptr<AdNetwork> net;
    std::vector<std::string> events;
    std::vector<AdInfo> infos;

    void SetUp() override {
        Log::setEcho(false);
        // Half a second, so advance(1) is enough to finish a load and advance(0.4) is not.
        sim.loadLatencySeconds = 0.5;
        start(7);
    }
    void TearDown() override {
        // The log outlives the fixture, so its lines are taken out and echo goes back on for the
        // next test.
        Log::take();
        Log::setEcho(true);
    }

    // Replaces the network, so the recorders have to be subscribed again. The clock, events and
    // infos carry over from the previous one.
    void start(uint64_t seed) {
        net = std::make_unique<AdNetwork>(sim, seed, [this] { return now; });
        record(net->banner);
        record(net->interstitial);
        record(net->rewarded);
        net->sdkInitialized.subscribe(this, [this](const SdkConfiguration& c) {
            events.push_back("initialised " + std::to_string(c.consentDialogState));
        });
    }
    void record(AdNetwork::UnitEvents& e) {
        auto info = [this](AdEvent<const std::string&, const AdInfo&>& event) {
            event.subscribe(this, [this, &event](const std::string& unit, const AdInfo& i) {
                events.push_back(event.name() + " " + unit);
                infos.push_back(i);
            });
        };
        // These six share one signature. The two failure events also carry an error, so they get
        // recorders of their own, and neither of those adds to infos.
        for (auto* event :
             {&e.loaded, &e.displayed, &e.clicked, &e.hidden, &e.receivedReward, &e.revenuePaid})
            info(*event);
        e.loadFailed.subscribe(this, [this, &e](const std::string& unit, const AdError& error) {
            events.push_back(e.loadFailed.name() + " " + unit + " " + std::to_string(error.code));
        });
        e.displayFailed.subscribe(
            this, [this, &e](const std::string& unit, const AdError& error, const AdInfo&) {
                events.push_back(e.displayFailed.name() + " " + unit + " " + std::to_string(error.code));
            });
    }
    // The key has to be set before initializeSdk, and the pump completes the start. Clearing drops
    // the "initialised" event, so tests begin with an empty record; infos is left alone.
    void initialise() {
        net->setSdkKey(Secret("key"));
        net->initializeSdk();
        net->pump();
        events.clear();
    }
    // Moves the clock on and pumps, as frames do.
    void advance(double seconds) {
        // With 0 seconds this only delivers what is already waiting.
        now += seconds;
        net->pump();
    }
    std::vector<std::string> take() { return std::exchange(events, {}); }
    // A fresh initialised network on the settings in sim with an interstitial "i" and a rewarded ad "r"
    // loaded; the events so far are dropped.
    void startWithAdsLoaded() {
        start(7);
        initialise();
        net->loadInterstitial("i");
        net->loadRewardedAd("r");
        advance(1);
        take();
    }
};

using Events = std::vector<std::string>;

TEST_F(AdNetworkTest, InitialisationNeedsAKeyAndReportsTheConsentStateAtTheNextPump) {
    // Without a key the call has no effect, not even at the pump.
    net->initializeSdk();
    net->pump();
    EXPECT_FALSE(net->isInitialized());
    EXPECT_TRUE(take().empty());

    AdSimulation applies = sim;
    applies.consentDialogState = 1;
    net->setSimulation(applies);
    net->setSdkKey(Secret("key"));
    net->initializeSdk();
    EXPECT_TRUE(take().empty()) << "never inside the call";
    net->pump();
    EXPECT_EQ(take(), Events{"initialised 1"});
    EXPECT_TRUE(net->isInitialized());
    // The consent dialog state reported above doesn't count as an answer: consent stays unset
    // until the app sets it.
    EXPECT_EQ(net->hasUserConsent(), std::nullopt);
    net->setHasUserConsent(false);
    EXPECT_EQ(net->hasUserConsent(), false);
}

TEST_F(AdNetworkTest, ALoadResultComesAfterItsLatencyAndALoadInFlightIsNotRepeated) {
    net->loadInterstitial("i");
    net->pump();
    EXPECT_EQ(take(), Events{"interstitial load failed i -1"}) << "not initialised yet";

    initialise();
    net->loadInterstitial("i");
    // The repeated call neither restarts the latency nor adds a result: a single loaded event
    // comes at 0.4 + 0.1 = 0.5 s.
    net->loadInterstitial("i");
    EXPECT_EQ(net->loadState("i"), AdNetwork::LoadState::Loading);
    advance(0.4);
    EXPECT_FALSE(net->isInterstitialReady("i"));
    advance(0.1);
    EXPECT_EQ(take(), Events{"interstitial loaded i"});
    EXPECT_TRUE(net->isInterstitialReady("i"));
    EXPECT_FALSE(net->isRewardedAdReady("i")) << "a unit has one format";
    net->loadInterstitial("i");  // one ready already: nothing more
    advance(1);
    EXPECT_TRUE(take().empty());
}

TEST_F(AdNetworkTest, FillRateDecidesLoadsAndTheSameSeedGivesTheSameAds) {
    // Plays 40 rounds on a new network and returns one digit per round, 1 where the load was
    // filled.
    auto outcomes = [this](double fill, uint64_t seed) {
        sim.fillRate = fill;
        start(seed);
        initialise();
        std::string seen;
        for (int i = 0; i < 40; ++i) {
            net->loadRewardedAd("r");
            advance(1);
            seen += net->isRewardedAdReady("r") ? '1' : '0';
            if (net->isRewardedAdReady("r")) {
                // Uses up the ad, so that the next round has to load again instead of finding one
                // ready.
                net->showRewardedAd("r");
                net->closeShowing();
            }
            advance(0);
            events.clear();
        }
        return seen;
    };
    EXPECT_EQ(outcomes(0, 1), std::string(40, '0'));
    EXPECT_EQ(outcomes(1, 1), std::string(40, '1'));
    // The same seed must repeat the whole string, and both digits must occur in it, or a constant
    // result would pass too.
    std::string half = outcomes(0.5, 3);
    EXPECT_EQ(half, outcomes(0.5, 3));
    EXPECT_NE(half.find('0'), std::string::npos);
    EXPECT_NE(half.find('1'), std::string::npos);

    sim.fillRate = 0;
    start(1);
    initialise();
    net->loadRewardedAd("r");
    advance(1);
    EXPECT_EQ(take(), Events{"rewarded load failed r 204"});
}

TEST_F(AdNetworkTest, AShownAdPaysItsRevenueAndNoSecondAdShowsOverIt) {
    sim.interstitialRevenue = 0.25;
    startWithAdsLoaded();
    net->showInterstitial("i");
    // Refused because the interstitial is still on screen; the refusal arrives as an event, not
    // from the call.
    net->showRewardedAd("r");
    EXPECT_FALSE(net->isInterstitialReady("i")) << "a shown ad is used up";
    advance(0);
    EXPECT_EQ(take(), (Events{"interstitial displayed i", "interstitial revenue paid i",
                              "rewarded display failed r -24"}));
    // Two from the loads in startWithAdsLoaded, whose infos stay, then displayed and revenue paid.
    // The refused show adds none.
    ASSERT_EQ(infos.size(), 4u);
    EXPECT_EQ(infos.back().adFormat, "INTER");
    EXPECT_EQ(infos.back().revenue, 0.25);
    EXPECT_EQ(infos.back().networkName, AdNetwork::networkName);
    EXPECT_TRUE(net->isRewardedAdReady("r")) << "the refused show kept its ad";

    net->showInterstitial("i");  // the first is still on screen
    advance(0);
    EXPECT_EQ(take(), Events{"interstitial display failed i -24"});
}

TEST_F(AdNetworkTest, CountdownsRuleClosingAndTheReward) {
    sim.interstitialCloseSeconds = 5;
    sim.rewardedSeconds = 10;
    startWithAdsLoaded();

    net->showInterstitial("i");
    advance(4.9);
    EXPECT_FALSE(net->showingClosable());
    EXPECT_FALSE(net->closeShowing());
    // Compared with a tolerance because the clock is a sum of doubles.
    EXPECT_NEAR(net->showingSecondsLeft(), 0.1, 1e-9);
    advance(0.1);
    EXPECT_TRUE(net->closeShowing());
    // The ad is off the screen at once, while its hidden event waits for the next pump.
    EXPECT_EQ(net->showing(), nullptr);
    advance(0);
    EXPECT_EQ(take().back(), "interstitial hidden i");

    // Closed early: hidden, never a reward.
    net->showRewardedAd("r");
    // Unlike the interstitial, a rewarded ad can be closed from the start, at the price of the
    // reward.
    EXPECT_TRUE(net->showingClosable());
    advance(9.9);
    EXPECT_TRUE(net->closeShowing());
    // Goes far beyond the 10 seconds of the ad, to show that closing at 9.9 cancels the reward and
    // doesn't just delay it.
    advance(20);
    Events early = take();
    EXPECT_EQ(early.back(), "rewarded hidden r");
    EXPECT_EQ(std::count(early.begin(), early.end(), "rewarded reward received r"), 0);

    // Watched to the end: one reward, then the close.
    net->loadRewardedAd("r");
    advance(1);
    take();
    net->showRewardedAd("r");
    advance(10);
    // More time after the reward must not pay it twice, and the ad stays on screen until it is
    // closed.
    advance(5);
    EXPECT_TRUE(net->showing()->rewardEarned);
    net->closeShowing();
    advance(0);
    EXPECT_EQ(take(), (Events{"rewarded displayed r", "rewarded revenue paid r", "rewarded reward received r",
                              "rewarded hidden r"}));
}

TEST_F(AdNetworkTest, TheBannerShowsOnceLoadedPaysPerAdAndRefreshesWhileShown) {
    sim.bannerRefreshSeconds = 30;
    start(7);
    net->createBanner("b");  // before initialisation: fails, tried again a refresh later
    net->showBanner("b");
    advance(0.5);
    EXPECT_EQ(take(), Events{"banner load failed b -1"});
    initialise();
    // The failed load is retried 30 s later, and the new load then needs its own 0.5 s, so nothing
    // is visible yet.
    advance(30);  // the retry starts
    EXPECT_FALSE(net->bannerVisible());
    EXPECT_TRUE(take().empty());
    advance(0.5);
    EXPECT_EQ(take(), (Events{"banner loaded b", "banner revenue paid b"}));
    EXPECT_TRUE(net->bannerVisible());

    net->hideBanner("b");
    EXPECT_FALSE(net->bannerVisible());
    // Twice the refresh interval, so a banner that kept refreshing while hidden would be caught.
    advance(60);
    EXPECT_TRUE(take().empty()) << "a hidden banner neither refreshes nor pays";
    net->showBanner("b");
    advance(0);
    EXPECT_TRUE(take().empty()) << "the same ad shown again is no new impression";
    // The refresh fell due while the banner was hidden; it starts once the banner is shown and
    // lands one latency later.
    advance(0.5);
    EXPECT_EQ(take(), (Events{"banner loaded b", "banner revenue paid b"}));
    net->createBanner("b");
    EXPECT_TRUE(net->bannerVisible()) << "creating it again keeps it";
}

TEST_F(AdNetworkTest, EventsWaitForThePumpAndAFailingHandlerStopsNoOther) {
    initialise();
    int after = 0;
    // The address is the key for unsubscribing. This handler is subscribed before the counting
    // one, so the count below shows that delivery went on after the throw.
    net->interstitial.loaded.subscribe(
        &after, [](const std::string&, const AdInfo&) { throw std::runtime_error("boom"); });
    net->interstitial.loaded.subscribe(&now, [&](const std::string&, const AdInfo&) {
        ++after;
        net->loadRewardedAd("r");  // started by a handler: settled at a later pump
    });
    net->loadInterstitial("i");
    advance(0.5);
    EXPECT_EQ(after, 1);
    // The handler ran inside the pump that delivered the interstitial, and its own load still has
    // the full latency ahead.
    EXPECT_EQ(net->loadState("r"), AdNetwork::LoadState::Loading);
    bool logged = false;
    // The exception doesn't reach the caller of pump; its text ends up in the log.
    for (const std::string& line : Log::take()) logged = logged || line.find("boom") != std::string::npos;
    EXPECT_TRUE(logged);

    EXPECT_TRUE(net->interstitial.loaded.unsubscribe(&after));
    EXPECT_FALSE(net->interstitial.loaded.unsubscribe(&after)) << "nothing left to remove";
    net->interstitial.loaded.subscribe(&now, [](const std::string&, const AdInfo&) {});
    // The key now has been subscribed twice, and one unsubscribe must leave none of its handlers.
    net->interstitial.loaded.unsubscribe(&now);
    EXPECT_EQ(net->interstitial.loaded.subscriberCount(), 1u) << "only the test's own recorder is left";
}

}  // namespace
