/*
 * Drives the reward wheels on the victory and defeat panels of a running game and checks what they
 * show, pay and block. A typical test plays up to the first level, opens a panel, presses claim,
 * lets the rewarded ad run and compares the gold balance before and after. The helpers choose the
 * panel by one flag, true for defeat, and look the wheel up inside that panel. Order matters: to
 * be paid, a claim needs an ad that is already loaded, and the ad comes on screen only 0.4 s after
 * the press, so the tests wait 0.45 s before looking for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "economy/GoldManager.h"
#include "flow/SpinManager.h"
#include "platform/ads/AdNetwork.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/Widget.h"
#include "presentation/SoundManager.h"
#include "services/AdService.h"
#include "ui/GameButtonManager.h"
#include "ui/PanelController.h"

namespace {

// The result panels of the real game scene, opened straight from the button manager, with their wheels.
class RewardWheelTest : public GameFixture {
  protected:
    GameButtonManager& buttons() { return *gm().managers().gameButtonManager; }
    AdService& ads() { return *gm().managers().ads; }
    GoldManager& gold() { return *gm().managers().goldManager; }
    AdNetwork& net() { return engine().ads(); }

    GameObject& panel(bool fail) {
        return *(fail ? buttons().parts().failPanel : buttons().parts().victoryPanel);
    }
    SpinManager& wheel(bool fail) { return *panel(fail).getComponentInChildren<SpinManager>(); }
    // No frame runs in here, so a caller that needs the settled card or the grown-in controls has
    // to wait for them itself.
    void open(bool fail) {
        if (fail)
            buttons().showFailPanel();
        else
            buttons().showVictoryPanel();
    }
    // Opened, and the card has popped in to its full size.
    void openAndSettle(bool fail) {
        open(fail);
        wait(0.7);
    }
    // Prices that make the victory reward 250 and the defeat reward 166.
    void pricesForRewards() {
        // increaseCreate takes an increment, so the present count is subtracted to land on exactly
        // 10 melee and 5 ranged fighters whatever the army holds. setCosts() follows so that the
        // new counts reach the prices and rewards.
        army().increaseCreate(FamilyId::melee, 10 - army().stock(FamilyId::melee).created);
        army().increaseCreate(FamilyId::ranged, 5 - army().stock(FamilyId::ranged).created);
        gold().setCosts();
    }
    // Gives the ad up to 600 frames to load, about ten seconds at 60 frames a second. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void waitForRewarded() {
        for (int i = 0; i < 600 && !ads().isRewardedReady(); ++i) frames(1);
        ASSERT_TRUE(ads().isRewardedReady());
    }
    // What a claim would get with the spinner at each angle, once round in quarter degrees.
    std::set<int32_t> amountsRound(SpinManager& w) {
        // The set drops repeats, so it holds one entry for each different amount. A gap anywhere
        // would add the gap amount of 100, which is no multiple of 250 or 166 and so shows up as
        // an extra entry.
        std::set<int32_t> seen;
        for (int q = 0; q < 360 * 4; ++q) {
            w.spinner()->transform().setLocalRotation(static_cast<float>(q) / 4);
            seen.insert(w.checkCollider(false));
        }
        return seen;
    }
    // The segment at a place of the wheel, counted clockwise from the top.
    static const SpinManager::Segment& atPlace(int place) {
        for (const SpinManager::Segment& s : SpinManager::segments())
            if (s.wheelPosition == place) return s;
        // Throwing keeps a wrong place number from passing unnoticed: the test fails with the
        // place in its message.
        throw std::logic_error("no segment at place " + std::to_string(place));
    }
    // Two upright boxes overlap when their ranges overlap on both x and y. The comparisons include
    // equality, so boxes that only share an edge, such as 0 to 2 and 2 to 4, count as touching.
    static bool touches(const std::vector<BoxCollider2D*>& group, const BoxCollider2D& marker) {
        Collider2D::Bounds m = marker.bounds();
        for (const BoxCollider2D* box : group) {
            Collider2D::Bounds b = box->bounds();
            if (b.min.x <= m.max.x && m.min.x <= b.max.x && b.min.y <= m.max.y && m.min.y <= b.max.y)
                return true;
        }
        return false;
    }
    // Asks the widget rather than the active flag, because the button waits at zero scale before
    // it grows in.
    bool noThanksVisible(bool fail) {
        return panel(fail).findDeep("noThanksButton")->getComponent<Widget>()->isVisible();
    }
    int activeConfetti() {
        int n = 0;
        for (GameObject* effect : gm().parts().confettiArea->children()) n += effect->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(RewardWheelTest, EachWheelPaysMultiplesOfItsOwnBaseReward) {
    reachLevel();
    pricesForRewards();
    struct Case {
        bool fail;
        int32_t base;
    };
    for (Case c : {Case{false, 250}, Case{true, 166}}) {
        openAndSettle(c.fail);
        SpinManager& w = wheel(c.fail);
        EXPECT_EQ(w.baseReward(), c.base);
        EXPECT_EQ(w.parts().earnText->text(), "+" + std::to_string(c.base));
        // For the victory base of 250 this gives 250, 500, 750, 1000 and 1250; for the defeat base
        // of 166 it gives 166, 332, 498, 664 and 830.
        std::set<int32_t> expected;
        for (int32_t k = 1; k <= 5; ++k) expected.insert(c.base * k);
        EXPECT_EQ(amountsRound(w), expected) << "every multiple, and never a gap all the way round";
        // No frame has run since the last checkCollider call in amountsRound, so the label is
        // compared with the very angle the sweep ended on.
        EXPECT_EQ(w.claimLabel()->text(), GameController::numberFormatter(w.amountUnderMarker()));
        c.fail ? buttons().hideFailPanel() : buttons().hideVictoryPanel();
    }
}

// The figure drawn on each segment is what a claim on it pays: the wheel turned to put the segment's centre
// under the marker, a claim with its ad watched to the end pays the base reward times the label's figure.
// (The set of amounts round the wheel would not see two segments whose labels were swapped.)
TEST_F(RewardWheelTest, EverySegmentPaysWhatItsLabelSays) {
    reachLevel();
    pricesForRewards();
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "fail wheel" : "victory wheel");
        std::vector<GameObject*> segments;
        for (GameObject* child : wheel(fail).spinner()->children())
            if (child->name().rfind("segment", 0) == 0) segments.push_back(child);
        ASSERT_EQ(segments.size(), SpinManager::segments().size()) << "each segment of the table drawn once";
        // Multisets keep repeats, so a multiplier that stands on two segments has to be drawn
        // twice as well.
        std::multiset<int32_t> drawn, table;
        for (const SpinManager::Segment& s : SpinManager::segments()) table.insert(s.multiplier);
        for (GameObject* segment : segments) {
            // Each round uses up one ad, so the next has to be loaded before the panel opens
            // again.
            waitForRewarded();
            openAndSettle(fail);
            SpinManager& w = wheel(fail);
            // The rounds before have paid out gold and moved the level on, so the base is checked
            // again: the payment below is only worth comparing if it is still 250 or 166.
            ASSERT_EQ(w.baseReward(), fail ? 166 : 250);
            const std::string label = segment->find("label")->getComponent<Text>()->text();
            ASSERT_EQ(label.front(), 'x') << segment->name();
            // The figure follows the "x": "x3" becomes 3, so on the victory wheel the claim must
            // add 3 * 250 = 750.
            const int32_t multiplier = std::stoi(label.substr(1));
            drawn.insert(multiplier);
            // The segment is drawn turned by its own rotation; the spinner turns it back to the top.
            w.spinner()->transform().setLocalRotation(-segment->transform().localRotation());
            const int32_t balance = gold().balance();
            // No frame runs between setting the angle and this press, so the wheel can't turn the
            // segment away from the marker.
            w.claim();
            wait(0.45);
            ASSERT_NE(net().showing(), nullptr) << segment->name();
            // The ad has to play its whole length before it is closed, or no reward is earned; the
            // extra 0.1 s puts the close clearly past the end.
            wait(net().simulation().rewardedSeconds + 0.1);
            ASSERT_TRUE(net().closeShowing());
            frames(2);
            EXPECT_EQ(gold().balance() - balance, w.baseReward() * multiplier)
                << segment->name() << " drawn " << label;
            wait(1.1);  // the panel closes and the level moves on or is played again
            ASSERT_FALSE(panel(fail).activeSelf());
        }
        EXPECT_EQ(drawn, table);
    }
}

TEST_F(RewardWheelTest, TheTurningWheelShowsTheAmountUnderTheMarkerAtMostEveryTwentiethSecond) {
    reachLevel();
    pricesForRewards();
    openAndSettle(false);
    SpinManager& w = wheel(false);
    // The five multiples of 250 as the label writes them: 1000 reads "1.0k" and 1250 reads "1.2k".
    const std::set<std::string> shown{"250", "500", "750", "1.0k", "1.2k"};
    std::set<std::string> seen;
    int changes = 0;
    float angle = w.spinner()->transform().localRotation();
    std::string last = w.claimLabel()->text();
    // At 7.5 degrees a frame, 120 frames make 900 degrees, two and a half turns, so each segment
    // passes the marker at least twice.
    for (int f = 0; f < 120; ++f) {
        frames(1);
        float now = w.spinner()->transform().localRotation();
        // Clockwise lowers the angle. Adding 360 before the remainder handles the wrap: from 3 to
        // 355.5 degrees gives 3 - 355.5 + 360 = 7.5.
        float turned = std::fmod(angle - now + 360.0f, 360.0f);
        EXPECT_NEAR(turned, 450.0f / 60, 1e-3) << "clockwise at 450 degrees a second";
        angle = now;
        seen.insert(w.claimLabel()->text());
        changes += w.claimLabel()->text() != last ? 1 : 0;
        last = w.claimLabel()->text();
    }
    // A check every fourth frame samples the wheel at steps of 30 degrees, which is still fine
    // enough to catch every multiple.
    EXPECT_EQ(seen, shown);
    // Two seconds of 60 frames with a check only when more than 0.05 s have passed: every fourth frame.
    EXPECT_LE(changes, 30);
    EXPECT_FALSE(w.parts().boosterText->activeSelf());
    EXPECT_TRUE(w.parts().goldIcon->activeSelf());
}

TEST_F(RewardWheelTest, WhereTwoSegmentsMeetTheGroupCheckedFirstWins) {
    reachLevel();
    openAndSettle(false);
    SpinManager& w = wheel(false);
    int both = 0;
    // Steps of an eighth of a degree make 2880 angles. Only those where the marker touches boxes
    // of both neighbours are judged; there the x2 segment has to win.
    for (int q = 0; q < 360 * 8; ++q) {
        w.spinner()->transform().setLocalRotation(static_cast<float>(q) / 8);
        if (!touches(w.collidersOf(atPlace(0)), *w.parts().marker) ||
            !touches(w.collidersOf(atPlace(1)), *w.parts().marker))
            continue;
        ++both;
        EXPECT_EQ(w.checkCollider(false), 2 * w.baseReward()) << "at " << q / 8.0f << " degrees";
    }
    // Without this the test would pass even if no angle ever brought both segments under the
    // marker.
    EXPECT_GT(both, 0) << "the x1 and x2 segments are neighbours";
}

TEST_F(RewardWheelTest, AClaimInAGapAsksTheAdForAHundred) {
    reachLevel();
    waitForRewarded();
    open(false);
    SpinManager& w = wheel(false);
    wait(0.2);
    // Read after the last frame before the press, so any change to the text seen below could come
    // only from claim() itself.
    std::string shown = w.claimLabel()->text();
    // The marker moved off the wheel: nothing touches it, as between two segments.
    w.parts().marker->transform().setLocalPosition({0, 5000, 0});
    int32_t balance = gold().balance();
    w.claim();
    EXPECT_EQ(w.claimLabel()->text(), shown) << "a gap leaves the text as it was";
    wait(0.45);
    EXPECT_EQ(w.claimedAmount(), SpinManager::gapAmount);
    ASSERT_NE(net().showing(), nullptr);
    wait(net().simulation().rewardedSeconds + 0.1);
    ASSERT_TRUE(net().closeShowing());
    frames(2);
    EXPECT_EQ(gold().balance(), balance + 100);
}

TEST_F(RewardWheelTest, WithoutAReadyAdTheWheelTurnsOnAndTheNoticePopsUp) {
    launch();
    // Set before the level is reached, so that no rewarded ad has been loaded by the time the
    // claim is pressed.
    script("ads fill 0");
    reachLevel();
    open(false);
    SpinManager& w = wheel(false);
    wait(0.2);
    int32_t balance = gold().balance();
    // Empties the log, so the lines taken next come from the claim alone.
    takeLog();
    w.claim();
    std::vector<std::string> lines = takeLog();
    EXPECT_TRUE(logged(lines, "CLAIMED! " + std::to_string(w.amountUnderMarker())));
    EXPECT_TRUE(logged(lines, "NOT READY!"));
    float angle = w.spinner()->transform().localRotation();
    // Half a second falls while the notice is fully shown. The wheel turns 225 degrees in that
    // time, less than a full round, so the angle must differ from the one before.
    wait(0.5);
    EXPECT_TRUE(w.turning());
    EXPECT_NE(w.spinner()->transform().localRotation(), angle);
    EXPECT_TRUE(w.parts().nofillAlert->getComponent<Widget>()->isVisible());
    EXPECT_FALSE(buttons().parts().victoryButtonProtector->activeSelf());
    wait(1.0);  // 0.3 s up, 0.7 s shown, 0.3 s away
    EXPECT_FALSE(w.parts().nofillAlert->getComponent<Widget>()->isVisible());
    EXPECT_EQ(gold().balance(), balance);
    EXPECT_EQ(net().showing(), nullptr);
}

TEST_F(RewardWheelTest, AnAdClosedEarlyPaysNothingAndTheNextClaimAsksForTheSameAmount) {
    reachLevel();
    pricesForRewards();
    waitForRewarded();
    open(false);
    SpinManager& w = wheel(false);
    wait(0.3);
    int32_t balance = gold().balance();
    w.claim();
    int32_t asked = w.amountUnderMarker();
    EXPECT_FALSE(w.turning());
    EXPECT_TRUE(buttons().parts().victoryButtonProtector->activeSelf()) << "blocked from the press on";
    EXPECT_FALSE(gm().managers().soundManager->wheelSource()->isPlaying());
    wait(0.45);
    EXPECT_EQ(w.claimedAmount(), asked);
    ASSERT_NE(net().showing(), nullptr);
    // Two seconds is too short to earn the reward, so this close counts as giving up.
    wait(2);
    ASSERT_TRUE(net().closeShowing());
    frames(2);
    EXPECT_EQ(gold().balance(), balance);
    EXPECT_FALSE(buttons().parts().victoryButtonProtector->activeSelf()) << "the panel may be used again";
    float angle = w.spinner()->transform().localRotation();
    // A newly loaded ad must not set the wheel going again, so the angle is compared only after
    // one is ready and some more time has passed.
    waitForRewarded();
    wait(0.5);
    EXPECT_EQ(w.spinner()->transform().localRotation(), angle) << "a stopped wheel stays stopped";

    // The wheel still stands at the angle of the first claim, so the same segment is under the
    // marker and the amount must match.
    w.claim();
    wait(0.45);
    EXPECT_EQ(w.claimedAmount(), asked);
    ASSERT_NE(net().showing(), nullptr);
    wait(net().simulation().rewardedSeconds + 0.1);
    ASSERT_TRUE(net().closeShowing());
    frames(2);
    EXPECT_EQ(gold().balance(), balance + asked);
    // The gold is paid two frames after the ad closes, while the saved level is still 1. It
    // becomes 2 only during the next 1.1 s, in which the panel also closes.
    EXPECT_EQ(gm().managers().playerSettings->savedLevel(), 1);
    wait(1.1);
    EXPECT_EQ(gm().managers().playerSettings->savedLevel(), 2);
    EXPECT_FALSE(panel(false).activeSelf());
}

// A no-thanks in the 0.4 s before the wheel's ad would pay both the plain amount and the wheel's.
TEST_F(RewardWheelTest, AClaimedWheelBlocksNoThanksUntilItsAdIsDone) {
    reachLevel();
    waitForRewarded();
    open(false);
    wait(1.5);  // no-thanks has grown in
    int32_t balance = gold().balance();
    wheel(false).claim();
    frames(2);
    // The button is still in sight, so a tap that does nothing must have been blocked, not have
    // missed a hidden control.
    ASSERT_TRUE(noThanksVisible(false));
    // The widget's y counts up from the bottom of the screen and the tap's y down from the top,
    // hence the subtraction: on a screen 1920 high, 400 becomes 1520.
    Vec2 at = panel(false).findDeep("noThanksButton")->getComponent<Widget>()->screenRect().centre();
    script("tap " + std::to_string(static_cast<int>(at.x)) + " " +
           std::to_string(engine().screenHeight() - static_cast<int>(at.y)));
    EXPECT_EQ(gold().balance(), balance);
}

TEST_F(RewardWheelTest, OpeningFreesTheControlsAndHoldsNoThanksBackForItsWaitTime) {
    reachLevel();
    open(false);
    wait(1.5);
    // The first opening serves only to find where the fully grown button stands. The same tap is
    // used later, both before and after the button grows in.
    Vec2 at = panel(false).findDeep("noThanksButton")->getComponent<Widget>()->screenRect().centre();
    std::string tap = "tap " + std::to_string(static_cast<int>(at.x)) + " " +
                      std::to_string(engine().screenHeight() - static_cast<int>(at.y));
    buttons().hideVictoryPanel();
    // An ad's reward earned while the panel was away, not yet forgotten.
    waitForRewarded();
    // The empty callback does nothing with the reward, so the service still reports it as received
    // when the panel opens again.
    ads().showRewarded(
        AdService::REWARD_TYPE_MELEE, [] {}, nullptr);
    wait(net().simulation().rewardedSeconds + 0.1);
    ASSERT_TRUE(net().closeShowing());
    frames(2);
    ASSERT_TRUE(ads().rewardReceived());
    // Switched on by hand, so that the opening below has to clear it.
    buttons().parts().victoryButtonProtector->setActive(true);
    int32_t balance = gold().balance();

    open(false);
    EXPECT_FALSE(buttons().parts().victoryButtonProtector->activeSelf());
    EXPECT_FALSE(ads().rewardReceived());
    wait(0.8);  // the card has popped in; the control is still at zero scale
    EXPECT_FALSE(noThanksVisible(false));
    script(tap);
    EXPECT_EQ(gold().balance(), balance);
    // Together with the 0.8 s above this is 1.35 s after opening. The tap that paid nothing before
    // must now pay the plain victory reward.
    wait(0.55);  // past the no-thanks delay and growth
    EXPECT_TRUE(noThanksVisible(false));
    script(tap);
    EXPECT_EQ(gold().balance(), balance + gold().victoryEarn());
}

TEST_F(RewardWheelTest, EachPanelPlaysItsJingleAndTheWheelLoopUntilItCloses) {
    reachLevel();
    for (bool fail : {false, true}) {
        // Throws away earlier sounds, so the list below holds just those of this opening, the
        // jingle first and the loop second.
        engine().audio().takeSounds();
        open(fail);
        frames(1);
        std::vector<std::string> sounds = engine().audio().takeSounds();
        EXPECT_EQ(sounds, (std::vector<std::string>{fail ? "fail" : "victory", "wheel"}));
        EXPECT_TRUE(gm().managers().soundManager->wheelSource()->isPlaying());
        fail ? buttons().hideFailPanel() : buttons().hideVictoryPanel();
        EXPECT_FALSE(gm().managers().soundManager->wheelSource()->isPlaying());
    }
}

TEST_F(RewardWheelTest, TheVictoryPanelThrowsConfettiAtItsIntervalsAndTheFailPanelNone) {
    reachLevel();
    // The defeat panel goes first, so no burst left over from a victory can be active when its
    // count is taken.
    for (bool fail : {true, false}) {
        takeLog();
        open(fail);
        double opened = engine().time().time();
        std::vector<double> bursts;
        int before = activeConfetti();
        for (int f = 0; f < 5 * 60; ++f) {
            // A burst is counted when an effect goes from off to on within one frame. Comparing
            // with the state before the frame keeps a burst that stays on from being counted
            // again.
            std::vector<bool> was;
            for (GameObject* e : gm().parts().confettiArea->children()) was.push_back(e->activeSelf());
            frames(1);
            for (size_t i = 0; i < was.size(); ++i)
                if (!was[i] && gm().parts().confettiArea->child(i)->activeSelf())
                    bursts.push_back(engine().time().time() - opened);
        }
        EXPECT_EQ(before, 0);
        EXPECT_EQ(logged(takeLog(), "AnimStarted!"), !fail);
        if (fail) {
            EXPECT_TRUE(bursts.empty());
        } else {
            ASSERT_EQ(bursts.size(), 3u);
            // The expected times are 0.8, 2.3 and 3.8 s after opening, each within one and a half
            // frames.
            for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(bursts[i], 0.8 + 1.5 * i, 1.5 * frameSeconds);
        }
        fail ? buttons().hideFailPanel() : buttons().hideVictoryPanel();
    }
    wait(2);
    EXPECT_EQ(activeConfetti(), 0) << "every burst switches itself off";
}

TEST_F(RewardWheelTest, OnlyAnOpenWheelTurnsAndItsCollidersMeetNoFighter) {
    reachLevel();
    auto wheelColliders = [&](bool fail) {
        SpinManager& w = wheel(fail);
        std::vector<BoxCollider2D*> all{w.parts().marker};
        for (const SpinManager::Segment& s : SpinManager::segments())
            for (GameObject* o : w.objectsOf(s)) all.push_back(o->getComponent<BoxCollider2D>());
        return all;
    };
    std::vector<Collider2D*> fighters;
    for (auto* side : {&army().playerFighters(), &army().enemyFighters()})
        for (auto& f : *side) fighters.push_back(f->getComponent<Collider2D>());
    // With no fighters the loops below would check nothing and still pass.
    ASSERT_FALSE(fighters.empty());

    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "fail panel" : "victory panel");
        float hiddenAngle = wheel(fail).spinner()->transform().localRotation();
        frames(30);
        EXPECT_EQ(wheel(fail).spinner()->transform().localRotation(), hiddenAngle) << "a hidden wheel stands";
        for (BoxCollider2D* box : wheelColliders(fail))
            EXPECT_FALSE(box->attached()) << "nor is it in the world";

        open(fail);
        frames(2);
        // Counted only after two frames, so the work of putting the colliders into the world is
        // left out.
        uint64_t box2dSteps = scene().physics().box2dStepCount();
        frames(30);
        // The wheel has had 32 frames of 7.5 degrees, about 240 in all, so it can't have come back
        // round to the same angle.
        EXPECT_NE(wheel(fail).spinner()->transform().localRotation(), hiddenAngle);
        for (BoxCollider2D* box : wheelColliders(fail)) {
            EXPECT_TRUE(box->attached());
            for (Collider2D* f : fighters) EXPECT_FALSE(box->meets(*f));
        }
        EXPECT_EQ(scene().physics().box2dStepCount(), box2dSteps)
            << "the turning wheel alone gives Box2D nothing to do while the fighters stand";
        fail ? buttons().hideFailPanel() : buttons().hideVictoryPanel();
        frames(1);
    }
}

TEST_F(RewardWheelTest, SmallScreenClassesHideTheBannerWhenAPanelOpens) {
    struct Case {
        int width, height;
        bool bannerKept;
    };
    for (Case c : {Case{1080, 1920, true}, Case{1152, 1920, false}, Case{1000, 1920, false}}) {
        // Each case needs a fresh game. gtest has already called SetUp before the body and calls
        // TearDown after it, so tearing down first keeps the calls in pairs.
        TearDown();
        SetUp();
        launch(c.width, c.height);
        reachLevel();
        wait(1);
        // The banner has to be up beforehand, or finding it gone later would prove nothing about
        // the panel.
        ASSERT_TRUE(net().bannerVisible()) << c.width;
        open(false);
        frames(1);
        EXPECT_EQ(net().bannerVisible(), c.bannerKept) << c.width;
    }
}

}  // namespace
