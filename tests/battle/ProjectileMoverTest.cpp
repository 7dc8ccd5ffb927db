/*
 * Checks how a projectile moves, when it leaves the field and what happens when it rests in place.
 * Most cases launch one directly from the bullet template through a helper, without a shooter; the
 * last has a real fighter fire it. Removal is watched through refs, which turn false once the
 * object is gone.
 */
#include <gtest/gtest.h>

#include "Battlefield.h"
#include "army/ArmyManager.h"
#include "battle/FighterBrain.h"
#include "battle/ProjectileMover.h"
#include "levels/LevelGenerator.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"

namespace {

GameObject* launch(Battlefield& w, Vec3 at, Vec3 direction, float speed, bool enemySide) {
    GameObject* b = w.scene().instantiate(w.bulletTemplate(), at, 0);
    ProjectileMover* m = b->getComponent<ProjectileMover>();
    // No catalogue entry is passed, since these cases look only at flight and removal and no
    // fighter is there to be hit.
    m->launch(nullptr, enemySide, direction, speed);
    return b;
}

}  // namespace

TEST(ProjectileMover, FliesStraightAtItsSpeed) {
    Battlefield w;
    GameObject* b = launch(w, {0, 0, 0}, {0.6f, 0.8f, 0}, 2, false);
    w.wait(1);
    // The tolerance of 0.04 is the distance covered in one physics step, 2 units per second for
    // 0.02 s.
    EXPECT_NEAR(b->transform().position().x, 1.2f, 0.04f);
    EXPECT_NEAR(b->transform().position().y, 1.6f, 0.04f);
    EXPECT_EQ(b->transform().rotation(), 0);
}

TEST(ProjectileMover, LeavesOnlyStrictlyBeyondABorder) {
    const Vec2 border = Battlefield().borders();
    const float x = border.x, y = border.y, out = 0.001f;
    struct Case {
        Vec3 at;
        bool stays;
    };
    // A projectile exactly on a border stays; 0.001 beyond it on either axis is enough to be
    // removed.
    for (Case c : {Case{{-x, 0, 0}, true}, Case{{x, 0, 0}, true}, Case{{0, -y, 0}, true},
                   Case{{0, y, 0}, true}, Case{{-x - out, 0, 0}, false}, Case{{x + out, 0, 0}, false},
                   Case{{0, -y - out, 0}, false}, Case{{0, y + out, 0}, false}}) {
        Battlefield w;
        GameObject* b = launch(w, c.at, {}, 0, false);
        Ref<GameObject> ref(b);
        w.frames(2);
        EXPECT_EQ(static_cast<bool>(ref), c.stays) << c.at.x << ", " << c.at.y;
    }
}

TEST(ProjectileMover, TheBordersMoveWithTheCamera) {
    Battlefield w;
    w.startFight();  // the controller no longer holds the camera in place
    Vec3 held = w.camera().transform().position();
    // Starts 1 unit above the upper border. Raising the camera by 2 puts it 1 unit inside, and
    // lowering the camera again leaves it outside.
    GameObject* b = launch(w, {held.x, held.y + w.borders().y + 1, 0}, {}, 0, false);
    Ref<GameObject> ref(b);
    w.camera().transform().setPosition(held + Vec3{0, 2, 0});
    w.frames(2);
    EXPECT_TRUE(ref) << "inside the raised upper border";
    w.camera().transform().setPosition(held);
    w.frames(2);
    EXPECT_FALSE(ref);
}

TEST(ProjectileMover, AZeroDirectionProjectileStaysUntilAnEnemyTouchesIt) {
    Battlefield w;
    PlacedLook look;
    look.barrels = 1;
    look.zeroBarrel = true;
    w.spawn(w.ranged(10, 100, 1, 1, look), false, {0, -2});
    GameObject* enemy = w.spawn(w.ranged(0, 100, 0), true, {0, 3});
    w.startFight();
    // Long enough for the first volley at 1 s and too short for a second one.
    w.wait(1.1);
    ASSERT_EQ(w.projectiles(), 1);
    GameObject* b = nullptr;
    for (const auto& o : w.scene().objects())
        if (!o->markedForDestroy() && o->getComponent<ProjectileMover>()) b = o.get();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->parent(), w.levels().collaborators().spawnAreaBullets)
        << "projectiles live under spawnAreaBullets";
    EXPECT_EQ(b->name(), "b_" + w.army().playerFighters()[0]->name());
    Vec3 at = b->transform().position();
    w.wait(0.5);
    EXPECT_EQ(b->transform().position(), at);

    // The projectile never moves, so the enemy is brought to it and loses the full 10 of a single
    // barrel.
    enemy->transform().setPosition(at);
    w.frames(2);
    EXPECT_EQ(Battlefield::ai(enemy).life(), 90);
}
