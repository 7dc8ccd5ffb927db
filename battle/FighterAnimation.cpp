/*
 * Animates a fighter's parts according to the status its FighterBrain reports. A single routine
 * does the timing: it sleeps for cycle_, maps the status to a move number and starts the matching
 * tween sequence, with attacks on a shorter fixed cycle than the rest. Moves have to be set before
 * start, because start copies their cycle length as the pace to return to after an attack. The
 * brain's attackBegan signal restarts the routine, and in the lunge control runs the other way, as
 * the sequence calls the brain's hit.
 */
#include "battle/FighterAnimation.h"

#include <cmath>
#include <string>
#include <utility>

#include "army/FighterStatus.h"
#include "battle/FighterBrain.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Tweens.h"

namespace {

constexpr float attackCycle = 0.8f;
constexpr float lungeSeconds = 0.2f;
constexpr float lungeReach = 0.25f;
// One pulse has three such steps, 0.3 s in all, so two in a row take 0.6 s and fit within an
// attack cycle.
constexpr float pulseStep = 0.1f;

// One pulse of a part's scale out and back, from wherever the part's scale is now.
void pulse(Sequence& seq, GameObject& part, Vec3 grow) {
    // The last step returns to this value, so a pulse that runs to its end leaves the part's size
    // unchanged.
    Vec3 s = part.transform().localScale();
    seq.append(Tweens::scale(part, s + grow, pulseStep))
        .append(Tweens::scale(part, s - grow, pulseStep))
        .append(Tweens::scale(part, s, pulseStep));
}

}  // namespace

void FighterAnimation::setMoves(Moves moves) {
    moves_ = std::move(moves);
    cycle_ = moves_.cycleSeconds;
}

void FighterAnimation::start() {
    stopRoutine(cycleRoutine_);
    float r = std::fmod(transform().localRotation(), 360.0f);
    // Brings the angle into [0, 360): -30 becomes 330, and 400 has already become 40.
    startRotation_ = r < 0 ? r + 360.0f : r;
    cycleRoutine_ = startRoutine(startAnim());
    restCycle_ = cycle_;
    if (FighterBrain* self = ai()) attackBegan_ = self->attackBegan.subscribe([this] { restartCR(); });
}

// The old routine is stopped first so that only one loop runs. The new one animates at once only
// if the status is already ATTACK; otherwise it begins with a full wait.
void FighterAnimation::restartCR() {
    stopRoutine(cycleRoutine_);
    cycleRoutine_ = startRoutine(startAnim());
}

FighterBrain* FighterAnimation::ai() const {
    return gameObject().getComponent<FighterBrain>();
}

int FighterAnimation::status() const {
    FighterBrain* a = ai();
    return a ? a->status() : FighterStatus::IDLE;
}

GameObject* FighterAnimation::part(size_t index) const {
    return index < moves_.parts.size() ? moves_.parts[index] : nullptr;
}

// Never finishes by itself; it runs until it is stopped. cycle_ is chosen anew in each pass, so
// the wait at the end matches the move just started.
Routine FighterAnimation::startAnim() {
    if (status() == FighterStatus::ATTACK) {
        cycle_ = attackCycle;
        startAttackAnim();
    }
    co_await Wait(cycle_);
    for (;;) {
        int s = status();
        if (s == FighterStatus::IDLE) {
            cycle_ = restCycle_;
            startIdleAnim();
        } else if (s == FighterStatus::VICTORY) {
            cycle_ = restCycle_;
            startVictoryAnim();
        } else if (s == FighterStatus::RUN) {
            cycle_ = restCycle_;
            startRunAnim();
        }
        // A fresh reading, so an attack that began since s was taken starts in this pass and sets
        // the shorter wait.
        if (status() == FighterStatus::ATTACK) {
            cycle_ = attackCycle;
            startAttackAnim();
        }
        co_await Wait(cycle_);
    }
}

void FighterAnimation::startAnim(int selection) {
    switch (selection) {
        case 1:
            leftToRightAnim();
            break;
        case 2:
            twinWeaponAnim();
            break;
        case 3:
            twinScaleUpDown();
            break;
        case 4:
            oneScaleUpDown();
            break;
        case 5:
            forwardAndBack();
            break;
        // Any other number, such as 0, means no animation for that status.
        default:
            break;
    }
}

// With swingDegrees 20 the part turns to 70, then 110, then to the stored starting angle; the
// whole move lasts twice swingSeconds plus 0.2 s.
void FighterAnimation::leftToRightAnim() {
    GameObject* p = part(0);
    if (!p) return;
    Tweens::sequence(scene())
        ->append(Tweens::rotateZ(*p, 90 - moves_.swingDegrees, moves_.swingSeconds))
        .append(Tweens::rotateZ(*p, 90 + moves_.swingDegrees, moves_.swingSeconds))
        .append(Tweens::rotateZ(*p, startRotation_, 0.2f));
}

void FighterAnimation::twinWeaponAnim() {
    auto seq = Tweens::sequence(scene());
    for (size_t i : {1u, 2u})
        if (GameObject* p = part(i)) pulse(*seq, *p, {0.1f, 0.05f, 0.05f});
}

// Like the weapon pulse but along x only, one part after the other.
void FighterAnimation::twinScaleUpDown() {
    auto seq = Tweens::sequence(scene());
    for (size_t i : {1u, 2u})
        if (GameObject* p = part(i)) pulse(*seq, *p, {0.1f, 0, 0});
}

void FighterAnimation::oneScaleUpDown() {
    if (GameObject* p = part(1)) pulse(*Tweens::sequence(scene()), *p, {0.1f, 0, 0});
}

void FighterAnimation::forwardAndBack() {
    FighterBrain* self = ai();
    GameObject* body = part(0);
    if (!self || !body) return;
    Vec3 home = transform().position();
    // A quarter unit along the heading: from (2, 3) facing (0, 1) the body reaches (2, 3.25).
    Vec3 lunge{home.x + lungeReach * self->heading().x, home.y + lungeReach * self->heading().y, 0};
    GameObject* target = self->target();
    if (!target || target->markedForDestroy()) return;
    FighterBrain* targetAI = target->getComponent<FighterBrain>();
    if (!targetAI) return;
    std::string targetId = targetAI->cloneId();

    Ref<FighterBrain> striker(self);
    // Everything is checked again at the moment of impact: the striker must still be there and its
    // living target must carry the id noted at the start. A retarget during the lunge therefore
    // deals no damage to the new opponent.
    auto strike = [striker, lunge, targetId] {
        FighterBrain* s = striker.get();
        if (!s || s->gameObject().markedForDestroy()) return;
        GameObject* t = s->target();
        FighterBrain* tAI = t && !t->markedForDestroy() ? t->getComponent<FighterBrain>() : nullptr;
        if (!tAI || tAI->cloneId() != targetId) return;  // the target changed or fell during the lunge
        s->showHitEffect(lunge);
        s->hit();
    };
    // Out for 0.2 s, strike, back for 0.2 s; the callback's place in the chain sets the moment of
    // damage.
    Tweens::sequence(scene())
        ->append(Tweens::move(*body, lunge, lungeSeconds))
        .appendCallback(strike)
        .append(Tweens::move(*body, {home.x, home.y, 0}, lungeSeconds));
}
