/*
 * Lets a bot play campaigns on the shipped content and checks what the records of its fights say.
 * A test fills a CampaignSpec and hands it to play(), which runs the campaign in a directory of
 * its own, gathers each FightRecord through a callback and then reads the ad counts from the saved
 * preferences. The tests compare neighbouring fights, or whole campaigns that differ in one
 * setting. The purchase rules of the policies are tested directly, without a campaign.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "content/ContentLibrary.h"
#include "lab/LabCampaign.h"
#include "lab/LabRow.h"
#include "lab/bot/BotPolicy.h"
#include "platform/engine/Log.h"
#include "platform/store/PrefStore.h"

namespace {

// The content is loaded on the first call and shared by the tests after it. A failed load throws
// and leaves the static unset, so the next call tries again.
const ContentLibrary& shippedContent() {
    static std::unique_ptr<ContentLibrary> content = [] {
        std::string error;
        auto loaded = ContentLibrary::load(ContentLibrary::defaultDir(), &error);
        if (!loaded) throw std::runtime_error(error);
        return loaded;
    }();
    return *content;
}

struct Played {
    CampaignEnd end;
    std::vector<FightRecord> fights;
    int32_t interstitials = 0, rewarded = 0;
};

// Each call gets a new directory, so no gold, level or ad count carries over from an earlier
// campaign. This is what lets two calls with one spec be compared.
Played play(CampaignSpec spec) {
    Log::setEcho(false);
    TempDir dir("mergearmy-bot");
    Played p;
    p.end = LabCampaign::play(shippedContent(), spec, dir.path(),
                              [&p](const FightRecord& f) { p.fights.push_back(f); });
    std::string error;
    // Both counts stay 0 if the store does not open, so a test that wants more than 0 then fails.
    if (auto store = PrefStore::open(dir / "prefs.db", &error)) {
        p.interstitials = store->getInt("intcomp");
        p.rewarded = store->getInt("rewardedcomp");
    }
    Log::setEcho(true);
    return p;
}

TEST(BotPolicyTest, EachPolicyBuysItsOwnKind) {
    std::mt19937_64 rng(1);
    using Kind = BotPolicy::Kind;
    // The shop's values are, in order: melee can be paid, ranged can be paid, melee price, ranged
    // price, and the first-level fighters owned of each, melee before ranged. In the fourth case a
    // ranged fighter would be cheaper and complete a pair, but it cannot be paid, so melee is
    // bought.
    struct Case {
        const char* policy;
        BotPolicy::Shop shop;
        std::optional<Kind> buys;
    };
    const Case cases[] = {
        {"greedy-merge", {true, true, 100, 50, 0, 0}, Kind::ranged},  // the cheaper
        {"greedy-merge", {true, true, 50, 50, 0, 0}, Kind::melee},
        {"greedy-merge", {true, true, 100, 50, 1, 0}, Kind::melee},   // completes a first-level pair
        {"greedy-merge", {true, false, 100, 50, 0, 1}, Kind::melee},  // only what can be paid
        {"ranged-first", {true, true, 50, 900, 0, 0}, Kind::ranged},
        {"ranged-first", {true, false, 50, 900, 0, 0}, Kind::melee},
        {"random", {false, false, 50, 50, 0, 0}, std::nullopt},
        {"random", {false, true, 50, 50, 0, 0}, Kind::ranged},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BotPolicy::named(c.policy)->purchase(c.shop, rng), c.buys) << c.policy;

    // random takes both kinds; the others merge the lowest pair first.
    int melee = 0;
    for (int i = 0; i < 200; ++i)
        melee += BotPolicy::named("random")->purchase({true, true, 50, 50, 0, 0}, rng) == Kind::melee;
    // An even choice gives about 100 of 200; the wide bounds only rule out a strong leaning to one
    // kind.
    EXPECT_GT(melee, 50);
    EXPECT_LT(melee, 150);
    EXPECT_EQ(BotPolicy::named("greedy-merge")->mergeFirst({4, 1, 3}, rng), 1u);
    // A name has to match in full; the beginning of greedy-merge finds no policy.
    EXPECT_FALSE(BotPolicy::named("greedy"));
}

TEST(BotPlayerTest, PlaysLevelAfterLevelAndRecordsEveryFightOfTheLoop) {
    CampaignSpec spec;
    spec.lastLevel = 4;
    Played p = play(spec);
    ASSERT_EQ(p.end.kind, CampaignEnd::Kind::done)
        << p.end.message << " after " << p.fights.size() << " fights";
    ASSERT_FALSE(p.fights.empty());
    EXPECT_EQ(p.fights.front().level, 1);
    EXPECT_EQ(p.fights.front().goldBefore, 50);  // a fresh save
    EXPECT_TRUE(p.fights.back().won);
    EXPECT_EQ(p.fights.back().level, 4);
    int bought = 0;
    for (size_t i = 0; i < p.fights.size(); ++i) {
        const FightRecord& f = p.fights[i];
        SCOPED_TRACE("fight " + std::to_string(i) + " at level " + std::to_string(f.level));
        EXPECT_GT(f.fightSeconds, 0);
        EXPECT_GT(f.playerFighters, 0);
        EXPECT_GT(f.enemyFighters, 0);
        EXPECT_GT(f.enemyStrength, 0);
        bought += f.meleeBought + f.rangedBought;
        if (i == 0) continue;
        const FightRecord& before = p.fights[i - 1];
        EXPECT_EQ(f.goldBefore, before.goldAfter);  // nothing happens to the gold between two rounds
        // A win moves the campaign up one level and a loss repeats it. retries counts the losses
        // so far at the level: after two losses the third fight has 2, and the first fight after a
        // win has 0.
        EXPECT_EQ(f.level, before.level + (before.won ? 1 : 0));
        EXPECT_EQ(f.retries, before.won ? 0 : before.retries + 1);
    }
    EXPECT_GT(bought, 0);
}

TEST(BotPlayerTest, ASeedPlaysTheSameEveryTimeAndAnotherPolicyPlaysOtherwise) {
    CampaignSpec spec;
    spec.lastLevel = 3;
    spec.seed = 5;
    spec.bot.policy = *BotPolicy::named("random");
    spec.bot.seed = 5;
    auto rows = [](const Played& p) {
        std::string text;
        // Comparing the CSV text compares all the columns at once. The setting, seed and policy
        // name are fixed here, so a difference can only come from the fights.
        for (const FightRecord& f : p.fights) text += LabRow{"x", 5, "random", f}.toCsv() + "\n";
        return text;
    };
    std::string first = rows(play(spec));
    EXPECT_EQ(rows(play(spec)), first);
    spec.bot.policy = *BotPolicy::named("ranged-first");
    // The first round: 50 gold, both kinds at 50, and the start army's one first-level melee fighter.
    Played ranged = play(spec);
    ASSERT_FALSE(ranged.fights.empty());
    // One purchase uses up the 50 gold, so the first fight shows the policy's choice by itself.
    EXPECT_EQ(ranged.fights[0].rangedBought, 1);
    EXPECT_EQ(ranged.fights[0].meleeBought, 0);
    spec.bot.policy = *BotPolicy::named("greedy-merge");
    Played greedy = play(spec);
    ASSERT_FALSE(greedy.fights.empty());
    EXPECT_EQ(greedy.fights[0].meleeBought, 1);  // makes a pair with it
}

TEST(BotPlayerTest, ClosesTheAdsThatComeUpAndWithRewardedAdsSpinsTheWheelAndBuysByAd) {
    CampaignSpec spec;
    spec.lastLevel = 4;
    spec.remote = {{"intfreq", "1"}};  // an interstitial after every won level
    Played plain = play(spec);
    ASSERT_EQ(plain.end.kind, CampaignEnd::Kind::done) << plain.end.message;
    EXPECT_GT(plain.interstitials, 0);
    EXPECT_EQ(plain.rewarded, 0);

    // Nothing else in the spec changes, so the rewarded ads counted below come from this switch.
    spec.bot.rewardedAds = true;
    Played p = play(spec);
    ASSERT_EQ(p.end.kind, CampaignEnd::Kind::done) << p.end.message;
    EXPECT_GT(p.rewarded, 0);
    bool wheel = false;
    for (const FightRecord& f : p.fights) wheel = wheel || (f.wheelClaimed && f.goldAfter > f.goldBefore);
    EXPECT_TRUE(wheel) << "no payment came through the wheel";
}

// The gold a fight's row says came in and went out is the change of the balance from one payment to the
// next, every coin put down to its source or sink.
void expectGoldAccountedFor(const std::vector<FightRecord>& fights) {
    int32_t balance = 50;  // a fresh save
    for (size_t i = 0; i < fights.size(); ++i) {
        const FightRecord& f = fights[i];
        SCOPED_TRACE("fight " + std::to_string(i) + " at level " + std::to_string(f.level));
        int32_t earned = f.goldVictory + f.goldDefeat + f.goldWheel + f.goldOffline + f.goldAds + f.goldOther;
        int32_t spent = f.spentMelee + f.spentRanged + f.spentOther;
        // Takes the balance after the previous fight, not goldBefore, so purchases made before
        // this fight are included. From 50 gold, spending 50 and earning 80 leaves 80: a change of
        // 30 on both sides.
        EXPECT_EQ(f.goldAfter - balance, earned - spent);
        // Gold of unknown origin would still balance the sum above, so the two leftover columns
        // must be empty as well.
        EXPECT_EQ(f.goldOther, 0);
        EXPECT_EQ(f.spentOther, 0);
        EXPECT_EQ(f.won ? f.goldDefeat : f.goldVictory, 0);
        // Play time also covers what happens outside the fight, so it has to be strictly longer.
        EXPECT_GT(f.playSeconds, f.fightSeconds);
        balance = f.goldAfter;
    }
}

TEST(BotPlayerTest, EveryFightSaysWhereItsGoldCameFromAndWentAndWhatTheEstimateSaid) {
    CampaignSpec spec;
    spec.lastLevel = 12;
    Played p = play(spec);
    ASSERT_FALSE(p.fights.empty());
    expectGoldAccountedFor(p.fights);
    int favoured = 0;
    for (const FightRecord& f : p.fights) {
        // The verdict and its figures come from the same two lists of fighters (a rocket is none).
        EXPECT_EQ(f.predictedEnemyWin, f.estimatePlayerLeft == 0 && f.estimateEnemyLeft > 0);
        EXPECT_GT(f.nextPrice, 0);
        favoured += f.predictedEnemyWin;
    }
    // At least one fight must favour the enemy, or the equality above would have been checked for
    // a false verdict alone.
    EXPECT_GT(favoured, 0);
}

TEST(BotPlayerTest, APlayerWhoWatchesSomeAdsWatchesFewerThanOneWhoWatchesAll) {
    CampaignSpec spec;
    spec.lastLevel = 6;
    spec.bot.rewardedChance = 1;
    Played all = play(spec);
    spec.bot.rewardedChance = 0.5;
    Played some = play(spec);
    ASSERT_EQ(some.end.kind, CampaignEnd::Kind::done) << some.end.message;
    auto wheels = [](const Played& p) {
        int watched = 0, claimed = 0;
        for (const FightRecord& f : p.fights) {
            watched += f.rewardedWheel;
            claimed += f.wheelClaimed;
            EXPECT_EQ(f.rewardedWheel, f.wheelClaimed ? 1 : 0);  // a claimed wheel is one ad watched
            EXPECT_EQ(f.goldWheel > 0, f.wheelClaimed);
        }
        return std::pair{watched, claimed};
    };
    auto [allWatched, allClaimed] = wheels(all);
    auto [someWatched, someClaimed] = wheels(some);
    // One fight may go without a claimed wheel even when the bot watches every ad.
    EXPECT_GE(allClaimed, static_cast<int>(all.fights.size()) - 1);  // nearly every panel's wheel
    EXPECT_GT(someWatched, 0);
    EXPECT_LT(someClaimed, allClaimed);
    expectGoldAccountedFor(all.fights);
    expectGoldAccountedFor(some.fights);
    double revenue = 0;
    for (const FightRecord& f : all.fights) revenue += f.adRevenue;
    EXPECT_GT(revenue, 0);
    // The chance of 0.5 is drawn from a seeded generator, so a second campaign with the same spec
    // has as many fights.
    EXPECT_EQ(play(spec).fights.size(), some.fights.size());  // the draws are the bot's own, seeded
}

TEST(BotPlayerTest, APlayerWhoTakesBreaksComesBackToOfflineEarnings) {
    CampaignSpec spec;
    spec.lastLevel = 7;
    spec.sessionLevels = 3;
    Played p = play(spec);
    ASSERT_EQ(p.end.kind, CampaignEnd::Kind::done) << p.end.message;
    expectGoldAccountedFor(p.fights);
    int wonInSession = 0, session = 1;
    for (size_t i = 0; i < p.fights.size(); ++i) {
        const FightRecord& f = p.fights[i];
        SCOPED_TRACE("fight " + std::to_string(i));
        if (f.session != session) {
            // A break comes after three won levels, however many fights they took, and the session
            // number then rises by one.
            EXPECT_EQ(wonInSession, 3);
            EXPECT_EQ(f.session, session + 1);
            EXPECT_GT(f.goldOffline, 0);  // offered on the start after the break, and taken
            session = f.session;
            wonInSession = 0;
        } else {
            EXPECT_EQ(f.goldOffline, 0);
        }
        // Adds 1 for a win and 0 for a loss, so lost fights do not bring the break closer.
        wonInSession += f.won;
    }
    // Seven won levels split into sessions of 3, 3 and 1.
    EXPECT_EQ(session, 3);
}

TEST(BotPlayerTest, ALevelLostTooOftenIsAWall) {
    CampaignSpec spec;
    spec.lastLevel = 60;
    spec.maxRetries = 2;
    Played p = play(spec);
    ASSERT_EQ(p.end.kind, CampaignEnd::Kind::wall) << p.end.message;
    ASSERT_GE(p.fights.size(), 2u);
    EXPECT_FALSE(p.fights.back().won);
    // The first loss at the level has retries 0 and the second has 1, so with maxRetries 2 the
    // campaign ends on the second loss, before a third try.
    EXPECT_EQ(p.fights.back().retries, 1);
    EXPECT_EQ(p.end.level, p.fights.back().level);
}

}  // namespace
