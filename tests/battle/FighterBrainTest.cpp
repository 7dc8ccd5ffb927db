/*
 * Checks a single fighter's decisions one rule at a time: choosing and keeping a target, turning
 * and walking, striking, firing, taking damage, reacting to contacts and staying idle once dead.
 * Each case builds its own small battlefield, spawns fighters from catalogue entries, starts the
 * fight where needed and steps frames by hand. Timings are therefore read as frame counts at 60
 * frames a second, and distances are set exactly on or just beside a limit. Many opponents have no
 * attack and no barrels, so that they stand as passive targets and only the fighter under test
 * changes the outcome.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Battlefield.h"
#include "army/ArmyManager.h"
#include "army/FighterStatus.h"
#include "battle/FighterBrain.h"
#include "battle/ProjectileMover.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/os/Os.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

float wrappedDegrees(float degrees) {
    // fmod keeps the sign of its argument, so -5 stays -5 here and the next line lifts it to 355;
    // 370 becomes 10.
    float r = std::fmod(degrees, 360.0f);
    return r < 0 ? r + 360 : r;
}

// Frames (counted from the call) at which the fighter's life dropped, over n frames.
std::vector<int> lifeDrops(Battlefield& w, FighterBrain& victim, int n) {
    // Only a fall against the previous frame is recorded: several hits within one frame give one
    // entry, and a gain in life gives none.
    std::vector<int> at;
    int life = victim.life();
    for (int f = 1; f <= n; ++f) {
        w.frames(1);
        if (victim.life() < life) at.push_back(f);
        life = victim.life();
    }
    return at;
}

// Steps until the fighter reaches the status; returns the number of frames, or -1.
int framesUntil(Battlefield& w, FighterBrain& ai, int status, int limit = 600) {
    // A frame is run before the first check, so a fighter already in the wanted status still
    // yields 1, never 0. Callers can therefore test for success with a result above 0.
    for (int f = 1; f <= limit; ++f) {
        w.frames(1);
        if (ai.status() == status) return f;
    }
    return -1;
}

}  // namespace

TEST(CharAITarget, TiesGoToTheEarlierListEntryAndStrictlyCloserWins) {
    struct Case {
        float secondX;  // the first list entry stands at x = 3
        int expected;   // index in the enemy list
    };
    // Distances from the ally at the origin: x = -3 ties with the first enemy at 3 and loses to
    // list order, -2.999 is closer by 0.001 and wins, and an enemy on the very same spot ties
    // again.
    for (Case c : {Case{-3, 0}, Case{-2.999f, 1}, Case{3, 0}}) {
        Battlefield w;
        CatalogueEntry& dummy = w.ranged(0, 100, 0);
        GameObject* ally = w.spawn(dummy, false, {0, 0});
        w.spawn(dummy, true, {3, 0});
        w.spawn(dummy, true, {c.secondX, 0});
        w.frames(1);
        // The expected index relies on the enemy list keeping the order of the spawns above.
        EXPECT_EQ(Battlefield::ai(ally).target(), w.army().enemyFighters()[c.expected].get()) << c.secondX;
    }
}

TEST(CharAITarget, KeepsItsTargetForHalfASecondUnlessTheTargetIsDestroyed) {
    Battlefield w;
    CatalogueEntry& dummy = w.ranged(0, 100, 0);
    GameObject* ally = w.spawn(dummy, false, {0, 0});
    GameObject* far = w.spawn(dummy, true, {3, 0});
    w.frames(1);
    FighterBrain& ai = Battlefield::ai(ally);
    ASSERT_EQ(ai.target(), far);
    double searchedAt = w.engine().time().time();  // the search of this frame's update

    GameObject* near = w.spawn(dummy, true, {1, 0});
    // The last pass begins before 0.48 s and adds one frame of about 0.017 s, so each check inside
    // the loop falls before 0.5 s, at 0.497 s at the latest.
    while (w.engine().time().time() - searchedAt < 0.48) {
        w.frames(1);
        ASSERT_EQ(ai.target(), far) << "switched before 0.5 s at t=" << w.engine().time().time();
    }
    // Three frames add 0.05 s to at least 0.48 s, which takes the cache past its half second.
    w.frames(3);
    EXPECT_EQ(ai.target(), near) << "the closer enemy is taken once the cache is 0.5 s old";

    // A destroyed target is searched again on the next frame, cache or not.
    GameObject* third = w.spawn(dummy, true, {2, 0});
    // The search that found this target is at most a few frames old, so the switch on the next
    // frame can't come from the cache running out. The third enemy at distance 2 then beats the
    // far one at 3.
    w.army().destroyChar(near);
    w.frames(1);
    EXPECT_EQ(ai.target(), third);
}

TEST(CharAITarget, AFighterWithNobodyToFightIsVictoriousForGood) {
    Battlefield w;
    CatalogueEntry& shooter = w.ranged(10, 100, 1);
    GameObject* ally = w.spawn(shooter, false, {0, 0});
    // This frame runs with no enemy on the field, and that alone settles the status for the rest
    // of the test.
    w.frames(1);
    FighterBrain& ai = Battlefield::ai(ally);
    EXPECT_EQ(ai.status(), FighterStatus::VICTORY) << "before the fight, with an empty enemy list";

    // An enemy added later is turned to but never fought.
    GameObject* enemy = w.spawn(w.ranged(0, 100, 0), true, {0, 3});
    w.startFight();
    w.wait(3);
    EXPECT_EQ(ai.status(), FighterStatus::VICTORY);
    EXPECT_EQ(ai.target(), enemy);
    // The shooter has a barrel and three seconds to use it, well past the 1 s wait of a first
    // firing cycle, so a count of zero shows that victory stops the firing.
    EXPECT_EQ(w.projectiles(), 0);
    EXPECT_EQ(Battlefield::ai(enemy).life(), 100);
}

TEST(CharAIMotion, TurnsTheShortWayByTheClampedFactor) {
    struct Case {
        float frameSeconds;
        float expected;
    };
    // 15 x 1/60 = 0.25 of the 20 degrees from 350 to 10; a frame of 0.1 s clamps the factor to 1.
    for (Case c : {Case{1.0f / 60, 355}, Case{0.1f, 10}}) {
        Battlefield w;
        CatalogueEntry& dummy = w.ranged(0, 100, 0);
        GameObject* ally = w.spawn(dummy, false, {0, 0});
        // 57.29578 is the number of degrees in a radian; the enemy stands 5 units away at an angle
        // of 10 degrees.
        float rad = 10 / 57.29578f;
        w.spawn(dummy, true, {5 * std::cos(rad), 5 * std::sin(rad)});
        ally->transform().setRotation(350);
        w.startFight();
        // Two frames are needed because the update only requests the rotation and the physics step
        // carries it out. A longer second frame could hold more steps and turn the fighter further
        // than the single factor under test.
        w.frameOf(c.frameSeconds);  // the update asks for the new angle
        w.frameOf(0.02f);           // exactly one physics step applies it
        // Wrapping makes the check independent of how the angle is stored: 350 plus 20 may read as
        // 370, which equals the expected 10.
        EXPECT_NEAR(wrappedDegrees(ally->transform().rotation()), c.expected, 0.01)
            << "frame " << c.frameSeconds;
    }
}

TEST(CharAIMotion, AttacksOnlyStrictlyInsideTheStandDistance) {
    struct Case {
        float distance;
        int status;
    };
    // The stand distance is 1.0 in both cases, so an enemy exactly on the limit is still run
    // towards and one at 0.99 is attacked.
    for (Case c : {Case{1.0f, FighterStatus::RUN}, Case{0.99f, FighterStatus::ATTACK}}) {
        Battlefield w;
        GameObject* ally = w.spawn(w.melee(1, 100, 1.0f), false, {0, 0});
        w.spawn(w.ranged(0, 100, 0), true, {0, c.distance});
        w.frames(1);
        Battlefield::ai(ally).setMoveSpeed(0);  // stands where it is: the distance stays exact
        w.startFight();
        w.frames(10);
        EXPECT_EQ(Battlefield::ai(ally).status(), c.status) << "distance " << c.distance;
    }
}

TEST(CharAIMotion, AMeleeFighterWhoseTargetStepsBackToTheStandDistanceRunsAgain) {
    Battlefield w;
    GameObject* ally = w.spawn(w.melee(0, 100, 1.0f), false, {0, 0});
    GameObject* enemy = w.spawn(w.ranged(0, 100, 0), true, {0, 0.9f});
    w.frames(1);
    FighterBrain& ai = Battlefield::ai(ally);
    ai.setMoveSpeed(0);
    w.startFight();
    w.frames(5);
    ASSERT_EQ(ai.status(), FighterStatus::ATTACK);
    // Moves the enemy from 0.9 to exactly the stand distance, the nearest position that no longer
    // counts as in reach.
    enemy->transform().setPosition({0, 1.0f, 0});
    w.frames(3);
    EXPECT_EQ(ai.status(), FighterStatus::RUN);
}

TEST(CharAIMotion, MeleeWalksUpAtItsSpeedAndStandsFrozenWhileAttacking) {
    Battlefield w;
    GameObject* ally = w.spawn(w.melee(0, 100, 1.0f), false, {0, -3});
    w.spawn(w.ranged(0, 100, 0), true, {0, 3});
    w.startFight();
    w.frames(2);
    float y0 = ally->transform().position().y;
    w.wait(1);
    EXPECT_NEAR(ally->transform().position().y - y0, 2.5f, 0.1f) << "2.5 world units per second";
    // After the measured second the fighter is near y = -0.5 and has to pass y = 2 to be within 1
    // unit of the enemy, about one more second, far below the default limit of 600 frames.
    ASSERT_GT(framesUntil(w, Battlefield::ai(ally), FighterStatus::ATTACK), 0);
    Vec3 at = ally->transform().position();
    w.wait(1);
    EXPECT_NEAR(ally->transform().position().y, at.y, 0.06f) << "frozen while attacking (shakes aside)";
}

TEST(CharAIStrike, FirstMeleeHitLandsAfterTheLungeThenEveryAttackCycle) {
    Battlefield w;
    GameObject* ally = w.spawn(w.melee(3, 100, 1.0f), false, {0, 0});
    GameObject* enemy = w.spawn(w.ranged(0, 100, 0), true, {0, 0.9f});
    w.startFight();
    int toAttack = framesUntil(w, Battlefield::ai(ally), FighterStatus::ATTACK);
    ASSERT_GT(toAttack, 0);
    // Counting starts at the frame that reached ATTACK, so hits are expected near frames 12, 60
    // and 108. The next would come near 156, after the 150 frames watched.
    std::vector<int> drops = lifeDrops(w, Battlefield::ai(enemy), 150);
    ASSERT_GE(drops.size(), 3u);
    EXPECT_NEAR(drops[0], 12, 1) << "0.2 s after reaching ATTACK";
    EXPECT_NEAR(drops[1] - drops[0], 48, 1) << "then every 0.8 s";
    EXPECT_NEAR(drops[2] - drops[1], 48, 1);
    // Each recorded drop must be worth exactly 3 life; a double hit within one frame would make
    // this fail although the timing checks pass.
    EXPECT_EQ(Battlefield::ai(enemy).life(), 100 - 3 * static_cast<int>(drops.size()));
}

TEST(CharAIStrike, ALungeWhoseTargetFallsOrChangesDealsNothing) {
    Battlefield w;
    GameObject* ally = w.spawn(w.melee(3, 100, 1.0f), false, {0, 0});
    GameObject* first = w.spawn(w.ranged(0, 100, 0), true, {0, 0.9f});
    GameObject* other = w.spawn(w.ranged(0, 100, 0), true, {0, 4});
    w.startFight();
    ASSERT_GT(framesUntil(w, Battlefield::ai(ally), FighterStatus::ATTACK), 0);
    // The lunge lasts about 12 frames: 5 are spent before the target is removed, and the 10 that
    // follow run past its end, when the blow would have landed.
    w.frames(5);  // mid-lunge
    w.army().destroyChar(first);
    w.frames(10);  // the lunge ends: the target in force is now another fighter
    EXPECT_EQ(Battlefield::ai(ally).target(), other);
    EXPECT_EQ(Battlefield::ai(other).life(), 100);
    EXPECT_EQ(w.objectsNamed("hitEffect"), 0);
}

TEST(CharAIDamage, AStrikeDealsTheWholeAttackAProjectileOneBarrelsShare) {
    struct Case {
        bool melee;
        int attack, barrelCount, expected;
    };
    // The share is a whole-number division that drops the fraction: 7 / 2 gives 3, 7 / 4 gives 1
    // and -7 / 2 gives -3, which raises life to 103. A count of 0 barrels leaves the attack
    // undivided, and a melee hitter ignores the count.
    for (Case c : {Case{true, 7, 2, 7}, Case{false, 7, 2, 3}, Case{false, 7, 0, 7}, Case{false, 7, 4, 1},
                   Case{false, -7, 2, -3}}) {
        Battlefield w;
        GameObject* victim = w.spawn(w.ranged(0, 100, 0), true, {0, 0});
        // A bare record is enough to deal damage; no hitting fighter has to exist in the scene.
        CatalogueEntry hitter;
        hitter.family = c.melee ? FamilyId::melee : FamilyId::ranged;
        hitter.attack = c.attack;
        hitter.barrelCount = c.barrelCount;
        Battlefield::ai(victim).getHit(hitter);
        EXPECT_EQ(Battlefield::ai(victim).life(), 100 - c.expected)
            << "melee " << c.melee << " attack " << c.attack << " barrels " << c.barrelCount;
    }
}

TEST(CharAIDamage, DeathAtZeroLifeRemovesTheFighterWithItsEffect) {
    Battlefield w;
    w.startFight();
    GameObject* victim = w.spawn(w.ranged(0, 5, 0), true, {0, 0});
    w.spawn(w.ranged(0, 5, 0), false, {0, -3});
    CatalogueEntry hitter;
    // Equal to the victim's life, so the hit leaves exactly 0 and tests the limit itself.
    hitter.attack = 5;
    Battlefield::ai(victim).getHit(hitter);
    EXPECT_TRUE(victim->markedForDestroy());
    EXPECT_TRUE(w.army().enemyFighters().empty());
    EXPECT_EQ(w.objectsNamed("destroyEffect"), 1);
    EXPECT_EQ(w.logCount("WIN!"), 1);
    EXPECT_EQ(w.os().takeHaptics(), 2) << "one pulse for the hit, one for the removal";
}

TEST(CharAIFire, ProjectilesCarryOneBarrelsShareOfTheAttack) {
    struct Case {
        int attack, recordBarrels, templateBarrels, lossPerVolley;
    };
    // With two barrels each projectile carries 7 / 2 = 3, so a volley takes 6 and one point is
    // lost to rounding. In the second case the record says 0 but the template has one barrel,
    // which fires the whole 7.
    for (Case c : {Case{7, 2, 2, 6}, Case{7, 0, 1, 7}}) {
        Battlefield w;
        PlacedLook look;
        look.barrels = c.templateBarrels;
        w.spawn(w.ranged(c.attack, 100, c.recordBarrels, 1, look), false, {0, -2});
        GameObject* enemy = w.spawn(w.ranged(0, 100, 0), true, {0, 2});
        w.startFight();
        // The flight ends at about 1.5 s and the next volley isn't due before 2 s, so exactly one
        // volley has landed at 1.6 s.
        w.wait(1.6);  // the first volley leaves after 1 s and flies 4 units at 8 per second
        EXPECT_EQ(Battlefield::ai(enemy).life(), 100 - c.lossPerVolley) << "attack " << c.attack;
    }
}

TEST(CharAIFire, FiringCyclesComeEverySecondUntilTheFirstShotThenByTheRecord) {
    struct Case {
        float timeBtwBullets;
        std::vector<int> expectedGaps;  // frames between volleys
    };
    // A record value of 0 keeps the one-second cycle, hence gaps of 60 frames, while 0.5 s gives
    // gaps of 30.
    for (const Case& c : {Case{0, {60, 60, 60}}, Case{0.5f, {30, 30, 30}}}) {
        Battlefield w;
        GameObject* shooter = w.spawn(w.ranged(1, 100, 1, c.timeBtwBullets), false, {0, -2});
        w.spawn(w.ranged(0, 1000, 0), true, {0, 3.5f});
        w.startFight();
        std::vector<int> shots;
        int before = 0;
        for (int f = 1; f <= 300; ++f) {
            w.frames(1);
            int now = w.projectiles();
            // A volley shows as a rise in the number of live projectiles. A landing in the same
            // frame would hide it, but the 5.5 units at 8 per second take about 41 frames, which
            // falls between two volleys at either rate.
            if (now > before) shots.push_back(f);
            before = now;
        }
        ASSERT_GE(shots.size(), 4u) << c.timeBtwBullets;
        EXPECT_NEAR(shots[0], 60, 2) << "the first cycle waits 1 s";
        for (size_t i = 0; i < c.expectedGaps.size(); ++i)
            EXPECT_NEAR(shots[i + 1] - shots[i], c.expectedGaps[i], 1) << c.timeBtwBullets << " gap " << i;
        (void)shooter;
    }
}

TEST(CharAIFire, ABarrelWhoseParentIsInactiveDoesNotFire) {
    Battlefield w;
    GameObject* shooter = w.spawn(w.ranged(8, 100, 2), false, {0, -2});
    GameObject* enemy = w.spawn(w.ranged(0, 100, 0), true, {0, 2});
    // The barrel itself stays active; switching off its parent has to be enough to silence it.
    Battlefield::ai(shooter).barrel(0)->parent()->setActive(false);  // the first barrel's gun group
    w.startFight();
    w.wait(1.05);
    EXPECT_EQ(w.projectiles(), 1) << "barrel 2 still fires";
    w.wait(1);
    // The silent barrel still counts in the division, so the surviving projectile carries 4, not
    // 8. It had about half a second to fly and has landed by now.
    EXPECT_EQ(Battlefield::ai(enemy).life(), 100 - 4) << "one projectile of 8 / 2 from the first volley";
}

TEST(CharAIContact, OwnSideProjectilesPassThrough) {
    Battlefield w;
    w.spawn(w.ranged(10, 100, 1), false, {0, -4});
    GameObject* friendInTheWay = w.spawn(w.ranged(0, 100, 0), false, {0, -1});
    GameObject* enemy = w.spawn(w.ranged(0, 100, 0), true, {0, 3});
    Battlefield::ai(friendInTheWay).setLife(100);
    w.startFight();
    // The projectile leaves at 1 s and needs just under 0.9 s for the 7 units to the enemy,
    // crossing the friend at y = -1 on its way.
    w.wait(2);
    EXPECT_EQ(Battlefield::ai(friendInTheWay).life(), 100);
    EXPECT_EQ(Battlefield::ai(enemy).life(), 90);
}

TEST(CharAIContact, AProjectileTouchingTwoEnemiesInOneStepDamagesOnlyOne) {
    Battlefield w;
    w.spawn(w.ranged(10, 100, 1), false, {0, -3});
    GameObject* a = w.spawn(w.ranged(0, 100, 0), true, {0, 2});
    // Placed on the same spot as the other enemy so that the projectile reaches both in a single
    // physics step.
    GameObject* b = w.spawn(w.ranged(0, 100, 0), true, {0, 2});
    w.startFight();
    int effects = 0;
    for (int f = 0; f < 120; ++f) {
        w.frames(1);
        // Keeps the highest number present in one frame, so the effects need not last until the
        // loop ends.
        effects = std::max(effects, w.objectsNamed("hitEffect"));
    }
    // The sum is checked because either enemy may be the one that loses the 10 life.
    EXPECT_EQ(Battlefield::ai(a).life() + Battlefield::ai(b).life(), 190);
    EXPECT_EQ(effects, 2) << "both contacts show the hit effect";
}

TEST(CharAIContact, ABrokenProjectileIsLoggedAndIgnored) {
    Battlefield w;
    GameObject* enemy = w.spawn(w.ranged(0, 100, 0), true, {0, 0});
    w.spawn(w.ranged(0, 100, 0), false, {0, -3});
    // Has a collider and a bullet-like tag but no ProjectileMover, so the contact has no mover to
    // take damage from. The tag reappears in the logged message.
    Template junk{"junk", [](Scene& s) {
                      GameObject* o = s.createObject("junk");
                      o->setTag("bulletish");
                      o->addComponent<Rigidbody2D>()->setBodyType(BodyType::Kinematic);
                      o->addComponent<CircleCollider2D>();
                      return o;
                  }};
    w.frames(1);
    w.scene().instantiate(junk, {0, 0, 0});
    w.frames(3);
    EXPECT_EQ(w.logCount("Er: bulletish"), 1);
    EXPECT_EQ(Battlefield::ai(enemy).life(), 100);
}

TEST(CharAIIdentity, FightersMadeInOneFrameHaveDistinctNamesBySide) {
    Battlefield w;
    CatalogueEntry& dummy = w.ranged(0, 100, 0);
    GameObject* a = w.spawn(dummy, false, {0, -1});
    GameObject* b = w.spawn(dummy, false, {1, -1});
    GameObject* e = w.spawn(dummy, true, {0, 1});
    w.frames(1);
    // Both fighters were made before any frame ran, so an id taken from the clock alone would be
    // the same for the two.
    EXPECT_NE(Battlefield::ai(a).cloneId(), Battlefield::ai(b).cloneId());
    EXPECT_EQ(a->name(), "ally" + Battlefield::ai(a).cloneId());
    EXPECT_EQ(e->name(), "enemy" + Battlefield::ai(e).cloneId());
    EXPECT_EQ(Battlefield::ai(a).cloneId().substr(Battlefield::ai(a).cloneId().size() - 2), "00");
    EXPECT_EQ(Battlefield::ai(a).moveSpeed(), 2.5f);
}

// A fighter destroyed earlier in the frame stays in the scene until the frame ends; it must not act
// meanwhile.
TEST(CharAIFallen, TakesNoFurtherProjectilesInItsLastStep) {
    Battlefield w;
    w.startFight();
    GameObject* ally = w.spawn(w.ranged(0, 5, 0), false, {0, 0});
    w.spawn(w.ranged(0, 100, 0), true, {0, 3});
    w.frames(1);
    CatalogueEntry hitter;
    hitter.attack = 5;
    for (int i = 0; i < 2; ++i) {
        ProjectileMover* b =
            w.scene().instantiate(w.bulletTemplate(), {0, 0, 0}, 0)->getComponent<ProjectileMover>();
        // Fired by the enemy side with no direction and no speed, both projectiles rest on the
        // fighter and touch it together. The first takes all 5 life, so the second meets a fighter
        // that is already dead but still in the scene.
        b->launch(&hitter, true, {}, 0);
    }
    Ref<GameObject> ref(ally);
    w.frames(3);
    ASSERT_FALSE(ref);
    EXPECT_EQ(w.objectsNamed("destroyEffect"), 1) << "one death";
    EXPECT_EQ(w.logCount("FAIL!"), 1);
    EXPECT_EQ(w.projectiles(), 1) << "the second projectile finds nobody there";
}

TEST(CharAIFallen, NeitherFiresNorStrikesAfterItsDeath) {
    CatalogueEntry killer;
    killer.attack = 1000;
    // The living shooter's first volley is timed here, and the next block repeats the same setup
    // to stop one frame short of it. The two setups must stay identical, or the kill no longer
    // falls just before the volley.
    int firstVolley = 0;
    {
        Battlefield w;
        w.spawn(w.ranged(5, 100, 1), false, {0, -2});
        w.spawn(w.ranged(0, 100, 0), true, {0, 3});
        w.startFight();
        while (w.projectiles() == 0 && firstVolley < 200) ++firstVolley, w.frames(1);
    }
    ASSERT_LT(firstVolley, 200) << "the living shooter fires";
    {
        Battlefield w;
        GameObject* shooter = w.spawn(w.ranged(5, 100, 1), false, {0, -2});
        w.spawn(w.ranged(0, 100, 0), true, {0, 3});
        w.startFight();
        // Ends in the last frame without a projectile, so the single frame run after the kill is
        // the one in which the volley was due.
        w.frames(firstVolley - 1);
        Battlefield::ai(shooter).getHit(killer);
        w.frames(1);
        EXPECT_EQ(w.projectiles(), 0) << "a volley due in the frame of its death";
    }
    {
        Battlefield w;
        GameObject* rocket = w.spawn(w.army().rocketRecord(), false, {0, 0});
        GameObject* enemy = w.spawn(w.ranged(0, 100, 0), true, {0, 0.5f});
        // Keeps the player's side from being empty once the rocket is dead.
        w.spawn(w.ranged(0, 100, 0), false, {3, -3});
        w.startFight();
        w.frames(1);
        // Confirms that the rocket is still running at its enemy and has not struck before it is
        // killed.
        ASSERT_EQ(Battlefield::ai(rocket).status(), FighterStatus::RUN);
        Battlefield::ai(rocket).getHit(killer);
        // A physics step is 0.02 s, so 0.05 s holds two of them, in which the dead rocket is still
        // in the scene and close to its enemy.
        w.frameOf(0.05f);  // two physics steps before the frame ends
        EXPECT_EQ(Battlefield::ai(enemy).life(), 100) << "a strike due in the frame of its death";
        EXPECT_EQ(w.objectsNamed("destroyEffectRocket"), 0);
    }
}
