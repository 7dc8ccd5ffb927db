/*
 * Drives the rocket through a Battlefield world: its stock and button, its flight at an enemy, the
 * result of the fight it ends, and the moment its button shows up. A typical flight case places a
 * rocket, spawns enemies at set offsets from it, starts the fight and steps frames or seconds
 * before reading fighters, log and effects back. Played sounds are drained as they are read, so
 * where a count stands between two actions decides what it covers. Enemy life is set relative to
 * the rocket's attack, so the expected remainder holds whatever that attack is.
 */
#include <gtest/gtest.h>

#include "Battlefield.h"
#include "army/ArmyManager.h"
#include "army/FighterStatus.h"
#include "battle/FighterBrain.h"
#include "battle/RocketManager.h"
#include "flow/GameController.h"
#include "game/PlayerSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/os/Os.h"
#include "platform/store/PrefStore.h"
#include "ui/GameButtonManager.h"

namespace {

// Empty refs and fighters without a record are passed over, so a half-built or removed fighter is
// not counted as a rocket.
int rocketsOnTheGrid(Battlefield& w) {
    int n = 0;
    for (const Ref<GameObject>& f : w.army().playerFighters())
        if (f && Battlefield::ai(f.get()).record() && Battlefield::ai(f.get()).record()->isRocket) ++n;
    return n;
}

// Draining: the call takes away the sounds of other names too, so a second call sees just what was
// played since the first.
int soundsNamed(Battlefield& w, const std::string& name) {
    int n = 0;
    for (const std::string& s : w.audio().takeSounds()) n += s == name;
    return n;
}

// Places a rocket from the stock on a free cell of the player's grid, as the button does.
GameObject* placeRocket(Battlefield& w) {
    // One rocket is added first, so the press has something to spend even when the stock stands at
    // zero.
    w.gm().managers().rocketManager->increaseRocket(1);
    w.gm().managers().rocketManager->buttonAction();
    // The press appends the new fighter, so it is read from the back of the list. If no cell were
    // free, the back would be an earlier fighter, which is why its record is checked next.
    GameObject* rocket = w.army().playerFighters().back().get();
    if (!Battlefield::ai(rocket).record()->isRocket) ADD_FAILURE() << "no rocket placed";
    return rocket;
}

// A point offset from the rocket's present place, with z dropped. Distances between rocket and
// enemy are then the same whichever cell the rocket landed on.
Vec2 above(GameObject* rocket, float dx, float dy) {
    Vec3 p = rocket->transform().position();
    return {p.x + dx, p.y + dy};
}

}  // namespace

TEST(RocketStock, StartsAtTheRemoteStartupValueThenAtTheStoredOne) {
    {
        Battlefield w;
        w.gm().managers().rocketManager->init();
        EXPECT_EQ(w.gm().managers().rocketManager->stock(), 1) << "the built-in default of \"rocketstartup\"";
    }
    {
        Battlefield w({.remote = {{"rocketstartup", "3"}}});
        w.gm().managers().rocketManager->init();
        EXPECT_EQ(w.gm().managers().rocketManager->stock(), 3);
        EXPECT_FALSE(w.store().has("currentRockets")) << "nothing is written until the stock changes";
        // A stored stock wins over the remote value: the second init gives 5 although the remote
        // still says 3.
        w.store().setInt("currentRockets", 5);
        w.gm().managers().rocketManager->init();
        EXPECT_EQ(w.gm().managers().rocketManager->stock(), 5);
    }
}

TEST(RocketStock, APressSpendsOneAndPlacesARocketUntilTheStockIsEmpty) {
    Battlefield w;
    w.gm().managers().rocketManager->init();
    w.gm().managers().rocketManager->buttonAction();
    EXPECT_EQ(w.gm().managers().rocketManager->stock(), 0);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(w.store().getInt("currentRockets", -1), 0);
    EXPECT_EQ(rocketsOnTheGrid(w), 1);
    EXPECT_EQ(soundsNamed(w, "appear"), 1);

    w.gm().managers().rocketManager->buttonAction();
    EXPECT_EQ(rocketsOnTheGrid(w), 1) << "an empty stock does nothing";
    EXPECT_EQ(w.gm().managers().rocketManager->stock(), 0);
    EXPECT_EQ(soundsNamed(w, "appear"), 0);

    // Both ways of changing the stock store it at once: 0 + 2 is stored as 2, and one less as 1.
    w.gm().managers().rocketManager->increaseRocket(2);
    EXPECT_EQ(w.store().getInt("currentRockets", -1), 2);
    w.gm().managers().rocketManager->decreaseRocket();
    EXPECT_EQ(w.store().getInt("currentRockets", -1), 1);
}

TEST(RocketStock, AFullGridSpendsNothing) {
    Battlefield w;
    w.gm().managers().rocketManager->increaseRocket(5);
    const int stock = w.gm().managers().rocketManager->stock();
    // One more child on a cell makes it count as taken, so the press finds no place for the
    // rocket.
    for (GameObject* cell : w.gm().parts().theGrid->find("cells")->children())
        w.scene().createObject("occupant", cell);
    // Drops whatever was played so far, so that the count of "appear" below concerns the press
    // alone.
    w.audio().takeSounds();
    w.gm().managers().rocketManager->buttonAction();
    EXPECT_EQ(w.gm().managers().rocketManager->stock(), stock);
    EXPECT_EQ(w.store().getInt("currentRockets", -1), stock);
    EXPECT_EQ(rocketsOnTheGrid(w), 0);
    EXPECT_EQ(soundsNamed(w, "appear"), 0);
}

TEST(RocketFlight, FliesAtTheClosestEnemyAndExplodesOnIt) {
    Battlefield w;
    const int strike = w.army().rocketRecord().attack;
    w.spawn(w.ranged(0, 100, 0), false, {-6, -30});  // a player fighter far behind, so the fight goes on
    GameObject* rocket = placeRocket(w);
    // Offsets (6, 8) and (0, 6) put the enemies 10 and 6 units away, so near is the closest
    // although far was spawned first. A life of strike + 100 leaves 100 after one strike.
    GameObject* far = w.spawn(w.ranged(0, strike + 100, 0), true, above(rocket, 6, 8));
    GameObject* near = w.spawn(w.ranged(0, strike + 100, 0), true, above(rocket, 0, 6));
    // The Ref turns false once the rocket is destroyed, while the raw pointer would go on looking
    // valid. The flight loop below depends on that.
    Ref<GameObject> rocketRef(rocket);
    const Vec3 held = w.camera().transform().position();
    w.frames(1);
    EXPECT_EQ(Battlefield::ai(rocket).status(), FighterStatus::IDLE) << "waits on its cell until the fight";
    EXPECT_EQ(Battlefield::ai(rocket).moveSpeed(), 6.0f);

    w.wait(0.2);  // the rocket sound shares the hit sound's 0.1 s limit, counted from the start
    w.startFight();
    w.frames(3);
    EXPECT_EQ(soundsNamed(w, "rocket"), 1);
    // At 6 units per second half a second covers 3 units. The enemy started 6 away, so the strike
    // does not cut the measured path short.
    Vec3 from = rocket->transform().position();
    w.wait(0.5);
    Vec3 to = rocket->transform().position();
    EXPECT_NEAR((to - from).length(), 3.0f, 0.15f) << "6 world units per second";

    // Haptics up to this point are kept and added to the later ones, so the bound of 2 covers the
    // whole fight and not just the strike.
    int haptics = w.os().takeHaptics();
    // Stops on the frame the rocket goes; 120 is the limit that keeps a rocket that misses from
    // looping for ever.
    for (int f = 0; f < 120 && rocketRef; ++f) w.frames(1);
    ASSERT_FALSE(rocketRef) << "the rocket ends itself on its strike";
    EXPECT_EQ(Battlefield::ai(near).life(), 100) << "one strike of the rocket's attack";
    EXPECT_EQ(Battlefield::ai(far).life(), strike + 100);
    EXPECT_EQ(w.objectsNamed("destroyEffectRocket"), 1);
    EXPECT_GE(w.os().takeHaptics() + haptics, 2);
    EXPECT_NE(w.camera().transform().position(), held) << "the camera shakes";
    w.wait(0.3);
    EXPECT_EQ(w.camera().transform().position(), held) << "and comes back";
}

TEST(RocketFlight, ARocketRetargetsAtOnceWhenItsTargetFalls) {
    Battlefield w;
    w.spawn(w.ranged(0, 100, 0), false, {-6, -30});
    GameObject* rocket = placeRocket(w);
    // near is 8 units off and next about 11.3, so near must be taken first.
    GameObject* near = w.spawn(w.ranged(0, 100, 0), true, above(rocket, 0, 8));
    GameObject* next = w.spawn(w.ranged(0, 100, 0), true, above(rocket, 8, 8));
    w.startFight();
    w.frames(10);
    ASSERT_EQ(Battlefield::ai(rocket).target(), near);
    // Removes the target from outside while the rocket is still flying. One frame is then enough
    // to see the switch to the enemy that is left.
    w.army().destroyChar(near);
    w.frames(1);
    EXPECT_EQ(Battlefield::ai(rocket).target(), next);
}

TEST(RocketOutcome, TheLastPlayerUnitExplodingWithEnemiesLeftIsADefeat) {
    Battlefield w;
    GameObject* rocket = placeRocket(w);
    // With 60 more life than one strike takes, the enemy stands at 60 when the rocket, the sole
    // player unit, is gone.
    GameObject* enemy =
        w.spawn(w.ranged(0, w.army().rocketRecord().attack + 60, 0), true, above(rocket, 0, 4));
    w.startFight();
    // Four units at 6 per second take about 0.7 s, so 3 s leaves ample time for the strike and the
    // removals after it.
    w.wait(3);
    EXPECT_EQ(Battlefield::ai(enemy).life(), 60);
    EXPECT_TRUE(w.army().playerFighters().empty());
    EXPECT_EQ(w.logCount("FAIL!"), 1);
    EXPECT_EQ(w.logCount("WIN!"), 0);
}

TEST(RocketOutcome, ARocketKillingTheLastEnemyIsAVictoryOnly) {
    Battlefield w;
    GameObject* rocket = placeRocket(w);
    w.spawn(w.ranged(0, w.army().rocketRecord().attack - 10, 0), true, above(rocket, 0, 4));
    w.startFight();
    w.wait(3);
    EXPECT_TRUE(w.army().enemyFighters().empty());
    // Both sides end empty, so the loss of the last player unit must not be logged as a defeat
    // once the enemies are gone.
    EXPECT_TRUE(w.army().playerFighters().empty());
    EXPECT_EQ(w.logCount("WIN!"), 2) << "the enemy's removal, then the rocket's own";
    EXPECT_EQ(w.logCount("FAIL!"), 0);
}

TEST(RocketButton, PopsInFromTheRemoteStartLevelWhileRocketsAreOn) {
    struct Case {
        int level, rocketon;
        bool shown;
    };
    // With a start level of 7, level 6 is just too low, 7 itself counts, 12 is well past it, and
    // rocketon 0 keeps the button away even at 7.
    for (Case c : {Case{6, 1, false}, Case{7, 1, true}, Case{12, 1, true}, Case{7, 0, false}}) {
        Battlefield w({.remote = {{"rocketon", std::to_string(c.rocketon)}, {"rocketstartlevel", "7"}}});
        w.gm().managers().playerSettings->setSavedLevel(c.level);
        GameButtonManager* buttons = &w.buttons();
        // Set to zero by hand, so that a button which stays hidden is seen as a scale that never
        // grew.
        buttons->parts().rocketButton->transform().setLocalScale({0, 0, 0});
        buttons->appearRocketButton();
        // 0.95 s falls just inside the hold of 1 s. The further 0.4 s reaches 1.35 s, by when the
        // pop must have ended at full scale.
        w.wait(0.95);
        EXPECT_EQ(buttons->parts().rocketButton->transform().localScale(), Vec3{}) << "held at zero for 1 s";
        w.wait(0.4);
        EXPECT_EQ(buttons->parts().rocketButton->transform().localScale(), c.shown ? Vec3::one() : Vec3{})
            << "level " << c.level << " rocketon " << c.rocketon;
    }
}
