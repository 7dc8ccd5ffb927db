/*
 * Checks the fighters' idle and swing animations, the tween helpers and the self-removing effects
 * by stepping a Battlefield through game time and reading the transforms. Moments are chosen just
 * before, during and just after a movement, so a changed duration or delay fails here. The idle
 * cycle starts by itself from a fighter's settings, while startAnim() and leftToRightAnim() are
 * called directly, with the idle kind at 0 so that nothing else moves the parts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Battlefield.h"
#include "battle/FighterAnimation.h"
#include "battle/TweenKit.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/PopIn.h"

namespace {

// fmod keeps the sign of its input, so negative results are lifted by a full turn: -90 becomes 270
// and 450 becomes 90.
float wrapped(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    return r < 0 ? r + 360 : r;
}

GameObject* idleFighter(Battlefield& w, int idleKind, float triggFreq) {
    PlacedLook look;
    look.triggFreq = triggFreq;
    GameObject* f = w.spawn(w.ranged(0, 100, 0, 1, look), false, {0, 0});
    FighterAnimation& anim = *f->getComponent<FighterAnimation>();
    // The moves are copied, changed and set back, so the parts and other settings stay as the
    // spawn made them.
    FighterAnimation::Moves moves = anim.moves();
    moves.idle = idleKind;
    anim.setMoves(std::move(moves));
    w.spawn(w.ranged(0, 100, 0), true, {0, 3});  // someone to face, so the fighter stays IDLE
    return f;
}

}  // namespace

TEST(CharAnimCycle, ANewFighterAnimatesOnlyAfterOneFullWaitThenEveryCycle) {
    Battlefield w;
    GameObject* f = idleFighter(w, 4, 1.0f);
    GameObject* weapon = f->getComponent<FighterAnimation>()->moves().parts[1];
    int firstChange = -1, secondChange = -1;
    Vec3 rest = weapon->transform().localScale();
    bool pulsing = false;
    for (int frame = 1; frame <= 130; ++frame) {
        w.frames(1);
        bool now = weapon->transform().localScale() != rest;
        // Only the step from resting to moving counts: the first goes to firstChange, a later one
        // to secondChange. With starts near frames 62 and 122, the 130 frames hold two pulses and
        // no third.
        if (now && !pulsing) (firstChange < 0 ? firstChange : secondChange) = frame;
        pulsing = now;
    }
    EXPECT_NEAR(firstChange, 62, 2) << "one wait of triggFreq, then the pulse's first frame";
    EXPECT_NEAR(secondChange - firstChange, 60, 1);
}

TEST(CharAnimKinds, PulsesReturnToTheRestingScaleAndUnknownKindsPlayNothing) {
    struct Case {
        int kind;
        bool moves;
    };
    for (Case c : {Case{2, true}, Case{3, true}, Case{4, true}, Case{0, false}, Case{6, false}}) {
        Battlefield w;
        GameObject* f = idleFighter(w, 0, 10);
        FighterAnimation* anim = f->getComponent<FighterAnimation>();
        GameObject* weapon = anim->moves().parts[1];
        w.frames(1);
        Vec3 rest = weapon->transform().localScale();
        anim->startAnim(c.kind);
        // Seven frames land inside a pulse; the 0.7 s below outlast it.
        w.frames(7);
        EXPECT_EQ(weapon->transform().localScale() != rest, c.moves) << "kind " << c.kind;
        w.wait(0.7);
        Vec3 after = weapon->transform().localScale();
        EXPECT_NEAR(after.x, rest.x, 1e-4) << "kind " << c.kind;
        EXPECT_NEAR(after.y, rest.y, 1e-4) << "kind " << c.kind;
    }
}

TEST(CharAnimKinds, TheSwingGoesOutBothWaysAndBackToTheFightersOwnAngle) {
    Battlefield w;
    GameObject* f = idleFighter(w, 0, 10);
    FighterAnimation* anim = f->getComponent<FighterAnimation>();
    w.frames(1);
    EXPECT_EQ(anim->startRotation(), 90);
    GameObject* body = anim->moves().parts[0];
    // The swing goes 30 degrees to each side of the resting 90: 60 after 0.2 s, 120 after 0.4 s
    // and back at 90 by 0.65 s.
    anim->leftToRightAnim();
    w.wait(0.2);
    EXPECT_NEAR(wrapped(body->transform().rotation()), 60, 0.5);
    w.wait(0.2);
    EXPECT_NEAR(wrapped(body->transform().rotation()), 120, 0.5);
    w.wait(0.25);
    EXPECT_NEAR(wrapped(body->transform().rotation()), 90, 0.5);
}

TEST(CharAnimKinds, AnEnemysOwnAngleIsTakenInto0To360) {
    Battlefield w;
    GameObject* e = w.spawn(w.ranged(0, 100, 0), true, {0, 0});
    w.frames(1);
    // An enemy faces down, which must be given as 270 and not as -90.
    EXPECT_EQ(e->getComponent<FighterAnimation>()->startRotation(), 270);
}

TEST(AnimationHelpers, PopInsMovesAndTheOpenAnimOvershoot) {
    Battlefield w;
    GameObject* button = w.scene().createObject("rocketButton");
    // The last two arguments are a growth of 0.3 s and a delay of 1 s, so it ends at 1.3 s,
    // between the checks at 0.95 and 1.35.
    TweenKit::appearFromZero(*button, 1, 1, 1, 0.3f, 1);
    EXPECT_EQ(button->transform().localScale(), Vec3{});
    w.wait(0.95);
    EXPECT_EQ(button->transform().localScale(), Vec3{}) << "held at zero for 1 s";
    w.wait(0.4);
    EXPECT_EQ(button->transform().localScale(), Vec3::one());

    GameObject* cam = w.scene().createObject("thing");
    TweenKit::goForward(*cam, 1.0f, 1.5f);
    w.wait(1.05);
    EXPECT_NEAR(cam->transform().position().y, 1.5f, 1e-4);

    GameObject* panel = w.scene().createObject("panel");
    panel->setActive(false);
    PopIn* open = panel->addComponent<PopIn>();
    // The pop is ordered while the panel is inactive and begins when it is activated. It passes
    // its resting scale by 5 percent, 2.1 for 2, before settling exactly on it.
    open->pop({.restScale = {2, 2, 2}});
    panel->setActive(true);
    EXPECT_EQ(panel->transform().localScale(), Vec3{});
    w.wait(0.3);
    EXPECT_NEAR(panel->transform().localScale().x, 2.1f, 0.02f);
    w.wait(0.35);
    EXPECT_EQ(panel->transform().localScale(), (Vec3{2, 2, 2}));
}

TEST(Effects, AnEffectPlaysThenRemovesItself) {
    Battlefield w;
    GameObject* fx = w.scene().instantiate(w.hitEffect(), {1, 1, 0}, 0);
    // The Ref turns empty when the object is destroyed, whereas fx and sprite are plain pointers
    // and must not be used after the last wait.
    Ref<GameObject> ref(fx);
    SpriteRenderer* sprite = fx->child(0)->getComponent<SpriteRenderer>();
    w.frames(1);
    float early = fx->transform().localScale().x;
    w.wait(0.2);
    EXPECT_GT(fx->transform().localScale().x, early) << "grows";
    EXPECT_LT(sprite->color.a, 1) << "fades";
    w.wait(0.25);
    EXPECT_FALSE(ref);
}
