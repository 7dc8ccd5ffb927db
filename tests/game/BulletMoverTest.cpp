/*
 * Checks how a projectile moves, when it is removed at the borders around the camera, and that one
 * without a direction waits in place until an enemy touches it. Most tests place a projectile by
 * hand through launch(), step a few frames and look at its position or whether it still exists.
 * The last one lets a real fighter shoot, so it also covers where projectiles are kept and how
 * they are named.
 */
#include <gtest/gtest.h>

#include "tests/game/BattleTestWorld.h"

using battletest::World;

namespace {

// Fills in the mover right after instantiating, before a frame has run, so the first step already
// uses these values.
GameObject* launch(World& w, Vec3 at, Vec3 direction, float speed, bool enemySide) {
    GameObject* b = w.scene().instantiate(w.bulletTemplate, at, 0);
    BulletMover* m = b->getComponent<BulletMover>();
    m->direction = direction;
    m->speed = speed;
    m->amIEnemy = enemySide;
    return b;
}

}  // namespace

TEST(BulletMover, FliesStraightAtItsSpeed) {
    World w;
    GameObject* b = launch(w, {0, 0, 0}, {0.6f, 0.8f, 0}, 2, false);
    w.seconds(1);
    // The direction has length 1, so speed 2 covers 2 units in a second: 0.6 of them give 1.2 in x
    // and 0.8 give 1.6 in y.
    EXPECT_NEAR(b->transform().position().x, 1.2f, 0.04f);
    EXPECT_NEAR(b->transform().position().y, 1.6f, 0.04f);
    EXPECT_EQ(b->transform().rotation(), 0);
}

TEST(BulletMover, LeavesOnlyStrictlyBeyondABorder) {
    const float x = World::borderX, y = World::borderY, out = 0.001f;
    struct Case {
        Vec3 at;
        bool stays;
    };
    for (Case c : {Case{{-x, 0, 0}, true}, Case{{x, 0, 0}, true}, Case{{0, -y, 0}, true},
                   Case{{0, y, 0}, true}, Case{{-x - out, 0, 0}, false}, Case{{x + out, 0, 0}, false},
                   Case{{0, -y - out, 0}, false}, Case{{0, y + out, 0}, false}}) {
        World w;
        // With no direction and no speed the projectile cannot drift, so the border check alone
        // decides whether it stays.
        GameObject* b = launch(w, c.at, {}, 0, false);
        // The Ref turns false once the object is destroyed, where the raw pointer would dangle.
        Ref<GameObject> ref(b);
        w.frames(2);
        EXPECT_EQ(static_cast<bool>(ref), c.stays) << c.at.x << ", " << c.at.y;
    }
}

TEST(BulletMover, TheBordersMoveWithTheCamera) {
    World w;
    w.startFight();  // the controller no longer holds the camera in place
    GameObject* b = launch(w, {0, World::borderY + 1, 0}, {}, 0, false);
    Ref<GameObject> ref(b);
    // Raised before any frame runs, since the projectile starts 1 above the border. The camera at
    // 2 puts it 1 inside, and moving back to 0 leaves it outside again.
    w.camera->transform().setPosition({0, 2, 0});
    w.frames(2);
    EXPECT_TRUE(ref) << "inside the raised upper border";
    w.camera->transform().setPosition({0, 0, 0});
    w.frames(2);
    EXPECT_FALSE(ref);
}

TEST(BulletMover, AZeroDirectionProjectileStaysUntilAnEnemyTouchesIt) {
    World w;
    battletest::FighterLook look;
    look.barrels = 1;
    look.zeroBarrel = true;
    w.spawn(w.ranged(10, 100, 1, 1, look), false, {0, -2});
    GameObject* enemy = w.spawn(w.ranged(0, 100, 0), true, {0, 3});
    w.startFight();
    w.seconds(1.1);
    ASSERT_EQ(w.projectiles(), 1);
    GameObject* b = nullptr;
    for (const auto& o : w.scene().objects())
        if (!o->markedForDestroy() && o->getComponent<BulletMover>()) b = o.get();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->parent(), w.levelGenerator->spawnAreaBullets) << "projectiles live under spawnAreaBullets";
    EXPECT_EQ(b->name(), "b_" + World::ai(w.cm->myArmy[0].get()).name);
    Vec3 at = b->transform().position();
    w.seconds(0.5);
    EXPECT_EQ(b->transform().position(), at);

    // The enemy is brought to the projectile, which never moves by itself. The touch takes 10 from
    // its life of 100.
    enemy->transform().setPosition(at);
    w.frames(2);
    EXPECT_EQ(World::ai(enemy).currentLife, 90);
}
