/*
 * Follows the coin effect from a payment to the moment it switches itself off. The balance changes
 * at once, while the counter on screen catches up as the coins land, so the tests compare the two
 * frame by frame. A landing is recognised by the burst object it leaves under the effect. Payments
 * come through the victory panel, the offline earnings or `GoldManager` directly, and the level
 * must be reached before any of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "economy/GoldManager.h"
#include "flow/OfflineEarningManager.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/Widget.h"
#include "presentation/GoldEffector.h"
#include "ui/GameButtonManager.h"

namespace {

class CoinEffectTest : public GameFixture {
  protected:
    GameObject& effect() { return *gm().parts().goldEffect; }
    GoldEffector& effector() { return *effect().getComponent<GoldEffector>(); }
    GoldManager& gold() { return *gm().managers().goldManager; }
    // Counts the bursts that exist now, not all there have been, so the number can fall once
    // bursts are removed.
    int bursts() {
        int n = 0;
        for (GameObject* child : effect().children()) n += child->name() == "goldPatlama" ? 1 : 0;
        return n;
    }

    // Frames until the effect switches itself off, noting when each coin arrives (its burst appears) and
    // what the counter shows.
    struct Run {
        std::vector<double> arrivals;
        std::vector<std::string> counter;  // per frame
        int mostCoins = 0;
        double off = -1;
    };
    // Runs a frame and then samples, with times relative to `from`. `seen` is the highest burst
    // count so far: a rise from 2 to 4 in one frame records two arrivals at the same time, and a
    // fall records none. The 120 frames cap a run that never ends; `off` then stays -1 and fails
    // the lifetime check.
    Run watch(double from) {
        Run run;
        int seen = 0;
        for (int f = 0; f < 120 && effect().activeSelf(); ++f) {
            frames(1);
            double t = engine().time().time() - from;
            int now = bursts();
            for (int i = seen; i < now; ++i) run.arrivals.push_back(t);
            seen = std::max(seen, now);
            run.mostCoins = std::max(run.mostCoins, effector().coinsInFlight());
            run.counter.push_back(gold().counter()->text());
            if (!effect().activeSelf()) run.off = t;
        }
        return run;
    }
};

TEST_F(CoinEffectTest, CoinsFlyFromTheirSpreadToTheCounterWhichCountsUpAsTheyArrive) {
    reachLevel();
    int32_t before = gold().balance();
    gm().managers().gameButtonManager->victoryNoThanks();
    double start = engine().time().time();
    // Read before any frame has run: the 100 gold are in the balance before a single coin has
    // moved.
    int32_t after = gold().balance();
    ASSERT_EQ(after, before + 100);
    Run run = watch(start);

    EXPECT_EQ(run.mostCoins, static_cast<int>(effector().spreadPointCount()));
    EXPECT_EQ(effector().spreadPointCount(), 8u);
    ASSERT_EQ(run.arrivals.size(), effector().spreadPointCount());
    for (double t : run.arrivals) {
        EXPECT_GE(t, 0.7 - frameSeconds) << "0.3 s spread, a rest of at least 0.1 s, 0.3 s flight";
        // The upper bound leaves a rest of at most 0.4 s: 0.3 + 0.4 + 0.3 = 1.0. Arrivals are
        // noticed only at frame ends, hence the tolerance of one frame.
        EXPECT_LE(t, 1.0 + frameSeconds);
    }
    EXPECT_NEAR(run.off, GoldEffector::lifetime, frameSeconds);
    EXPECT_EQ(effector().coinsInFlight(), 0) << "every coin gone before the effect switches off";
    // The old balance until the first coin lands, the new one once the last has.
    EXPECT_EQ(run.counter.front(), std::to_string(before));
    EXPECT_EQ(run.counter.back(), std::to_string(after));
    EXPECT_EQ(gold().counter()->text(), std::to_string(after));
}

TEST_F(CoinEffectTest, TheCoinsReachTheGoldCounterWhereverTheScreenPutsIt) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1440, 3200}}) {
        // GoogleTest has already called `SetUp` for this test, so the fixture is taken down and
        // set up again to launch a new game at each screen size.
        TearDown();
        SetUp();
        launch(w, h);
        reachLevel();
        gold().increaseGold(10);
        effect().setActive(true);
        // Stops on the frame in which the eighth burst appears, while some landed coins still
        // exist to be measured.
        for (int f = 0; f < 90 && bursts() < 8; ++f) frames(1);
        ASSERT_EQ(bursts(), 8) << w << "x" << h;
        // The last coin has just landed; the earlier ones that are still there sit where they landed.
        Vec2 counter = Widget::placementOf(*effector().counterSpot())->pivot;
        int there = 0;
        for (GameObject* child : effect().children()) {
            if (child->name() != "coin" || child->markedForDestroy()) continue;
            Vec2 at = Widget::placementOf(*child)->pivot;
            EXPECT_NEAR(at.x, counter.x, 1) << w << "x" << h;
            EXPECT_NEAR(at.y, counter.y, 1) << w << "x" << h;
            ++there;
        }
        // Without this the position checks would pass with no coin left to look at.
        EXPECT_GT(there, 0);
    }
}

TEST_F(CoinEffectTest, TwoPaymentsWithinTheEffectShowOneBurstAndTheCounterEndsOnTheBalance) {
    reachLevel();
    gm().managers().offlineEarningManager->claimOfflineEarningNormal();
    double start = engine().time().time();
    // Half a second is before the first landing at about 0.7 s, so the second payment falls into
    // the running effect and `watch` still sees all 8 arrivals.
    wait(0.5);
    gm().managers().gameButtonManager->victoryNoThanks();
    Run run = watch(start);
    EXPECT_EQ(run.mostCoins, 8);
    EXPECT_EQ(run.arrivals.size(), 8u);
    // Measured from the first payment: the second one doesn't prolong the effect.
    EXPECT_NEAR(run.off, GoldEffector::lifetime, frameSeconds);
    EXPECT_EQ(gold().counter()->text(), GameController::numberFormatter(gold().balance()));
}

}  // namespace
