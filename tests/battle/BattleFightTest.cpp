/*
 * Plays whole battles frame by frame on a simulated battlefield and checks how they unfold. A
 * helper runs a seeded three-against-three fight and writes the fighters' states into one string,
 * so that two runs with the same seed can be compared by plain equality. The second test follows
 * one melee fighter against two shooters, from the walk up to its lasting victory.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Battlefield.h"
#include "army/ArmyManager.h"
#include "army/FighterStatus.h"
#include "battle/FighterBrain.h"
#include "platform/engine/Ref.h"

namespace {

// Three against three of mixed kinds, fought to the end; returns a trace of every fighter each 10 frames.
std::string fight(uint64_t seed, int* frames = nullptr) {
    Battlefield w({.seed = seed});
    CatalogueEntry& sword = w.melee(6, 30, 0.8f);
    CatalogueEntry& gun = w.ranged(8, 20, 2, 0.7f);
    w.spawn(sword, false, {-1, -3});
    w.spawn(gun, false, {1, -4});
    w.spawn(sword, false, {0, -3.5f});
    w.spawn(sword, true, {1, 3});
    w.spawn(gun, true, {-1, 4});
    w.spawn(gun, true, {0, 4.5f});
    w.wait(0.5);
    w.startFight();
    std::ostringstream trace;
    int f = 0;
    // The cap of 3600 frames, a minute at 60 a second, stops a fight that nobody wins; the caller
    // then sees a count of 3600 and fails its check.
    for (; f < 60 * 60 && !(w.army().playerFighters().empty() || w.army().enemyFighters().empty()); ++f) {
        w.frames(1);
        if (f % 10) continue;
        for (auto* list : {&w.army().playerFighters(), &w.army().enemyFighters()})
            for (const Ref<GameObject>& r : *list) {
                FighterBrain& ai = Battlefield::ai(r.get());
                Vec3 p = r->transform().position();
                trace << ai.gameObject().name() << ' ' << ai.life() << ' ' << ai.status() << ' ' << p.x << ' '
                      << p.y << ';';
            }
        trace << '\n';
    }
    w.wait(0.2);
    for (auto* list : {&w.army().playerFighters(), &w.army().enemyFighters()})
        for (const Ref<GameObject>& r : *list) trace << "end " << Battlefield::ai(r.get()).status() << ';';
    if (frames) *frames = f;
    return trace.str();
}

}  // namespace

TEST(BattleFight, AFightIsTheSameForTheSameSeed) {
    int frames = 0;
    std::string first = fight(7, &frames);
    EXPECT_LT(frames, 60 * 60) << "the fight ends";
    EXPECT_EQ(first, fight(7));
}

TEST(BattleFight, MeleeWalksUpRangedFiresTheLosersDieAndTheWinnersCelebrate) {
    Battlefield w;
    CatalogueEntry& sword = w.melee(10, 40, 0.8f);
    CatalogueEntry& gun = w.ranged(4, 10, 1, 0.5f);
    GameObject* knight = w.spawn(sword, false, {0, -3});
    GameObject* archer = w.spawn(gun, true, {0, 3});
    GameObject* archer2 = w.spawn(gun, true, {1, 3.5f});
    // These refs turn false once their fighter is destroyed, so the loop can test them where the
    // raw pointers would dangle.
    Ref<GameObject> a(archer), b(archer2);
    w.startFight();
    float y0 = knight->transform().position().y;
    bool sawProjectile = false;
    for (int f = 0; f < 60 * 15 && (a || b); ++f) {
        w.frames(1);
        sawProjectile = sawProjectile || w.projectiles() > 0;
    }
    EXPECT_TRUE(sawProjectile);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    // With a stand distance of 0.8 the walk from y = -3 towards the archer at y = 3 covers about
    // 5.2 units, so 4 leaves slack.
    EXPECT_GT(knight->transform().position().y, y0 + 4) << "walked up to the archers";
    EXPECT_LT(Battlefield::ai(knight).life(), 40) << "took projectiles on the way";
    EXPECT_EQ(w.logCount("WIN!"), 1);
    w.frames(1);
    EXPECT_EQ(Battlefield::ai(knight).status(), FighterStatus::VICTORY);
    w.wait(2);
    EXPECT_EQ(Battlefield::ai(knight).status(), FighterStatus::VICTORY) << "for good";
}
