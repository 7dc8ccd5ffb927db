/*
 * Plays the rocket feature against a small battle world: the stock and its stored count, the
 * flight to a target, how a strike ends the fight, and the button's appearance. Each test builds
 * its own World, so no stock, sound or fighter carries over. The flight and outcome tests follow
 * one order: fill the stock, spawn fighters, press the button to place the rocket, start the
 * fight, then step time. Sounds and haptics are read by taking them, so each reading covers only
 * what came since the last one.
 */
#include <gtest/gtest.h>

#include "tests/game/BattleTestWorld.h"
#include "ui/GameButtonManager.h"

using battletest::World;

namespace {

// Empty references and entries whose ai has no me are passed over, so both can stand in myArmy
// without being counted.
int rocketsOnTheGrid(World& w) {
    int n = 0;
    for (const Ref<GameObject>& f : w.cm->myArmy)
        if (f && World::ai(f.get()).me && World::ai(f.get()).me->isRocket) ++n;
    return n;
}

// Taking the sounds empties the list for every name, so a second call right after this one finds
// nothing, whichever name it asks for.
int soundsNamed(World& w, const std::string& name) {
    int n = 0;
    for (const std::string& s : w.audio->takeSounds()) n += s == name;
    return n;
}

}  // namespace

TEST(RocketStock, StartsAtTheRemoteStartupValueThenAtTheStoredOne) {
    {
        World w;
        w.rockets->init();
        EXPECT_EQ(w.rockets->currentRockets, 1) << "the built-in default of \"rocketstartup\"";
    }
    {
        World w(1, {{"rocketstartup", 3}});
        w.rockets->init();
        EXPECT_EQ(w.rockets->currentRockets, 3);
        EXPECT_FALSE(w.store->has("currentRockets")) << "nothing is written until the stock changes";
        // This changes the store behind the manager's back; only the next init reads it, and the
        // stored 5 then wins over the remote 3.
        w.store->setInt("currentRockets", 5);
        w.rockets->init();
        EXPECT_EQ(w.rockets->currentRockets, 5);
    }
}

TEST(RocketStock, APressSpendsOneAndPlacesARocketUntilTheStockIsEmpty) {
    World w;
    w.rockets->init();
    w.rockets->buttonAction();
    EXPECT_EQ(w.rockets->currentRockets, 0);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(w.store->getInt("currentRockets", -1), 0);
    EXPECT_EQ(rocketsOnTheGrid(w), 1);
    EXPECT_EQ(soundsNamed(w, "appear"), 1);

    w.rockets->buttonAction();
    EXPECT_EQ(rocketsOnTheGrid(w), 1) << "an empty stock does nothing";
    EXPECT_EQ(w.rockets->currentRockets, 0);
    EXPECT_EQ(soundsNamed(w, "appear"), 0);

    w.rockets->increaseRocket(2);
    EXPECT_EQ(w.store->getInt("currentRockets", -1), 2);
    w.rockets->decreaseRocket();
    EXPECT_EQ(w.store->getInt("currentRockets", -1), 1);
}

TEST(RocketStock, AFullGridSpendsNothing) {
    World w;
    w.rockets->increaseRocket(5);
    // These occupants fill the cells but never join myArmy, so the rocket count below must stay 0.
    for (GameObject* cell : w.cells->children()) w.scene().createObject("occupant", cell);
    w.audio->takeSounds();
    w.rockets->buttonAction();
    EXPECT_EQ(w.rockets->currentRockets, 5);
    EXPECT_EQ(w.store->getInt("currentRockets", -1), 5);
    EXPECT_EQ(rocketsOnTheGrid(w), 0);
    EXPECT_EQ(soundsNamed(w, "appear"), 0);
}

TEST(RocketFlight, FliesAtTheClosestEnemyAndExplodesOnIt) {
    World w;
    w.rockets->increaseRocket(1);
    w.spawn(w.ranged(0, 100, 0), false, {-6, -30});  // a player fighter far behind, so the fight goes on
    GameObject* far = w.spawn(w.ranged(0, 100, 0), true, {6, -22});
    GameObject* near = w.spawn(w.ranged(0, 100, 0), true, {0, -24});
    w.rockets->buttonAction();
    // A placed rocket is appended to the army, so it is the last entry right after the press.
    GameObject* rocket = w.cm->myArmy.back().get();
    // The raw pointer can't show that the rocket is gone; this reference turns false then, which
    // ends the loop below.
    Ref<GameObject> rocketRef(rocket);
    w.step();
    EXPECT_EQ(World::ai(rocket).status, CharStatus::IDLE) << "waits on its cell until the fight";
    EXPECT_EQ(World::ai(rocket).moveSpeed, 6.0f);

    w.seconds(0.2);  // the rocket sound shares the hit sound's 0.1 s limit, counted from the start
    w.startFight();
    w.frames(3);
    EXPECT_EQ(soundsNamed(w, "rocket"), 1);
    Vec3 from = rocket->transform().position();
    w.seconds(0.5);
    Vec3 to = rocket->transform().position();
    EXPECT_NEAR((to - from).length(), 3.0f, 0.15f) << "6 world units per second";

    w.gm->camController = nullptr;
    int haptics = w.os.takeHaptics();
    // Stops on the frame of the strike, at most 120 frames on, because the shake checked below is
    // over 0.3 s later.
    for (int f = 0; f < 120 && rocketRef; ++f) w.step();
    ASSERT_FALSE(rocketRef) << "the rocket ends itself on its strike";
    EXPECT_EQ(World::ai(near).currentLife, 100 - 40);
    EXPECT_EQ(World::ai(far).currentLife, 100);
    EXPECT_EQ(w.objectsNamed("destroyEffectRocket"), 1);
    EXPECT_GE(w.os.takeHaptics() + haptics, 2);
    EXPECT_NE(w.camera->transform().position(), Vec3{}) << "the camera shakes";
    w.seconds(0.3);
    EXPECT_EQ(w.camera->transform().position(), Vec3{}) << "and comes back";
}

TEST(RocketFlight, ARocketRetargetsAtOnceWhenItsTargetFalls) {
    World w;
    w.rockets->increaseRocket(1);
    w.spawn(w.ranged(0, 100, 0), false, {-6, -30});
    GameObject* near = w.spawn(w.ranged(0, 100, 0), true, {0, -22});
    GameObject* next = w.spawn(w.ranged(0, 100, 0), true, {8, -22});
    w.rockets->buttonAction();
    GameObject* rocket = w.cm->myArmy.back().get();
    w.startFight();
    w.frames(10);
    ASSERT_EQ(World::ai(rocket).currentTarget.get(), near);
    // The target goes without being struck, so the rocket is still flying and has one step to
    // choose again.
    w.cm->destroyChar(near);
    w.step();
    EXPECT_EQ(World::ai(rocket).currentTarget.get(), next);
}

// The rocket is the only player unit and takes 40 of the enemy's 100 life, so its own end empties
// the army while an enemy with 60 stands.
TEST(RocketOutcome, TheLastPlayerUnitExplodingWithEnemiesLeftIsADefeat) {
    World w;
    w.rockets->increaseRocket(1);
    GameObject* enemy = w.spawn(w.ranged(0, 100, 0), true, {0, -26});
    w.rockets->buttonAction();
    w.startFight();
    w.seconds(3);
    EXPECT_EQ(World::ai(enemy).currentLife, 60);
    EXPECT_TRUE(w.cm->myArmy.empty());
    EXPECT_EQ(w.count("FAIL!"), 1);
    EXPECT_EQ(w.count("WIN!"), 0);
}

TEST(RocketOutcome, ARocketKillingTheLastEnemyIsAVictoryOnly) {
    World w;
    w.rockets->increaseRocket(1);
    // A life of 30 is below the strike's 40, so both armies end up empty and the victory must win
    // over the defeat.
    w.spawn(w.ranged(0, 30, 0), true, {0, -26});
    w.rockets->buttonAction();
    w.startFight();
    w.seconds(3);
    EXPECT_TRUE(w.cm->enemyArmy.empty());
    EXPECT_TRUE(w.cm->myArmy.empty());
    EXPECT_EQ(w.count("WIN!"), 2) << "the enemy's removal, then the rocket's own";
    EXPECT_EQ(w.count("FAIL!"), 0);
}

TEST(RocketButton, PopsInFromTheRemoteStartLevelWhileRocketsAreOn) {
    struct Case {
        int level, rocketon;
        bool shown;
    };
    // With a start level of 7, level 6 is just below, 7 is the first that shows the button, 12 is
    // well past, and the last case is switched off at a level that would do.
    for (Case c : {Case{6, 1, false}, Case{7, 1, true}, Case{12, 1, true}, Case{7, 0, false}}) {
        World w(1, {{"rocketon", c.rocketon}, {"rocketstartlevel", 7}});
        w.perm->savedLevel = c.level;
        GameButtonManager* buttons = w.scene().createObject("buttons")->addComponent<GameButtonManager>();
        buttons->rocketButton = w.scene().createObject("rocketButton");
        buttons->rocketButton->transform().setLocalScale({0, 0, 0});
        buttons->appearRocketButton();
        w.seconds(0.95);
        EXPECT_EQ(buttons->rocketButton->transform().localScale(), Vec3{}) << "held at zero for 1 s";
        // This brings the time to 1.35 s, leaving 0.35 s after the hold for the button to reach
        // full size.
        w.seconds(0.4);
        EXPECT_EQ(buttons->rocketButton->transform().localScale(), c.shown ? Vec3::one() : Vec3{})
            << "level " << c.level << " rocketon " << c.rocketon;
    }
}
