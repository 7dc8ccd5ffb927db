/*
 * Plays a fighter's part animations in a repeating cycle, picking the move from the fighter's
 * status each time round. setMoves supplies the parts, kinds and timing and belongs before start,
 * which keeps the cycle length as the resting pace. The startAnim routine waits, reads the status
 * and passes a kind number to the selecting overload, which builds a tween sequence. The
 * attackBegan signal replaces the routine so that an attack need not wait for the cycle to end.
 * The lunge also calls back into CharAI to deal the strike.
 */
#include "battle/CharAnim.h"

#include <cmath>
#include <string>
#include <utility>

#include "army/CharStatus.h"
#include "battle/CharAI.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Tweens.h"

namespace {

// Leaves room for the fixed-length moves: a lunge takes 0.4 s and a twin pulse 0.6 s, so each ends
// before the next attack cycle begins.
constexpr float attackCycle = 0.8f;
constexpr float lungeSeconds = 0.2f;
constexpr float lungeReach = 0.25f;
constexpr float pulseStep = 0.1f;

// One pulse of a part's scale out and back, from wherever the part's scale is now.
void pulse(Sequence& seq, GameObject& part, Vec3 grow) {
    // Read when the sequence is built, not when it plays. A scale of 1 with grow 0.1 goes to 1.1,
    // then 0.9, then back to 1.
    Vec3 s = part.transform().localScale();
    seq.append(Tweens::scale(part, s + grow, pulseStep))
        .append(Tweens::scale(part, s - grow, pulseStep))
        .append(Tweens::scale(part, s, pulseStep));
}

}  // namespace

void CharAnim::setMoves(Moves moves) {
    moves_ = std::move(moves);
    cycle_ = moves_.cycleSeconds;
}

void CharAnim::start() {
    // A restart may already have begun a routine; without this stop two loops would animate the
    // same parts.
    stopRoutine(cycleRoutine_);
    float r = std::fmod(transform().localRotation(), 360.0f);
    // fmod keeps the sign of its input, so -90 is stored as 270.
    startRotation_ = r < 0 ? r + 360.0f : r;
    cycleRoutine_ = startRoutine(startAnim());
    restCycle_ = cycle_;
    if (CharAI* self = ai()) attackBegan_ = self->attackBegan.subscribe([this] { restartCR(); });
}

void CharAnim::restartCR() {
    stopRoutine(cycleRoutine_);
    cycleRoutine_ = startRoutine(startAnim());
}

CharAI* CharAnim::ai() const {
    return gameObject().getComponent<CharAI>();
}

// An object without a CharAI animates as IDLE.
int CharAnim::status() const {
    CharAI* a = ai();
    return a ? a->status() : CharStatus::IDLE;
}

// An index past the list gives null, which the moves treat as a part to skip.
GameObject* CharAnim::part(size_t index) const {
    return index < moves_.parts.size() ? moves_.parts[index] : nullptr;
}

// An attack plays at once, before the first wait; every other status waits one cycle first. That
// is why a restart during ATTACK shows the blow immediately.
Routine CharAnim::startAnim() {
    if (status() == CharStatus::ATTACK) {
        cycle_ = attackCycle;
        startAttackAnim();
    }
    co_await Wait(cycle_);
    for (;;) {
        int s = status();
        if (s == CharStatus::IDLE) {
            // Goes back to the resting pace, since an earlier attack may have left the cycle at
            // 0.8.
            cycle_ = restCycle_;
            startIdleAnim();
        } else if (s == CharStatus::VICTORY) {
            cycle_ = restCycle_;
            startVictoryAnim();
        } else if (s == CharStatus::RUN) {
            cycle_ = restCycle_;
            startRunAnim();
        }
        // Reads the status again instead of using s, so a change to ATTACK during this pass is not
        // left for the next cycle.
        if (status() == CharStatus::ATTACK) {
            cycle_ = attackCycle;
            startAttackAnim();
        }
        co_await Wait(cycle_);
    }
}

void CharAnim::startAnim(int selection) {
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
        default:
            break;
    }
}

// Swings about 90 degrees: swingDegrees 30 goes to 60, then 120, then back to the angle stored by
// start.
void CharAnim::leftToRightAnim() {
    GameObject* p = part(0);
    if (!p) return;
    Tweens::sequence(scene())
        ->append(Tweens::rotateZ(*p, 90 - moves_.swingDegrees, moves_.swingSeconds))
        .append(Tweens::rotateZ(*p, 90 + moves_.swingDegrees, moves_.swingSeconds))
        .append(Tweens::rotateZ(*p, startRotation_, 0.2f));
}

// Both pulses share one sequence, so part 2 follows part 1; if one part is missing the other still
// pulses.
void CharAnim::twinWeaponAnim() {
    auto seq = Tweens::sequence(scene());
    for (size_t i : {1u, 2u})
        if (GameObject* p = part(i)) pulse(*seq, *p, {0.1f, 0.05f, 0.05f});
}

void CharAnim::twinScaleUpDown() {
    auto seq = Tweens::sequence(scene());
    for (size_t i : {1u, 2u})
        if (GameObject* p = part(i)) pulse(*seq, *p, {0.1f, 0, 0});
}

void CharAnim::oneScaleUpDown() {
    if (GameObject* p = part(1)) pulse(*Tweens::sequence(scene()), *p, {0.1f, 0, 0});
}

void CharAnim::forwardAndBack() {
    CharAI* self = ai();
    GameObject* body = part(0);
    if (!self || !body) return;
    Vec3 home = transform().position();
    Vec3 lunge{home.x + lungeReach * self->heading().x, home.y + lungeReach * self->heading().y, 0};
    GameObject* target = self->target();
    if (!target || target->markedForDestroy()) return;
    CharAI* targetAI = target->getComponent<CharAI>();
    if (!targetAI) return;
    // Copied now so that the callback can tell whether the fighter still faces the same opponent.
    std::string targetId = targetAI->cloneId();

    // The callback runs 0.2 s later, when the striker may be gone, so it holds a Ref and checks it
    // instead of keeping a bare pointer.
    Ref<CharAI> striker(self);
    auto strike = [striker, lunge, targetId] {
        CharAI* s = striker.get();
        if (!s || s->gameObject().markedForDestroy()) return;
        GameObject* t = s->target();
        CharAI* tAI = t && !t->markedForDestroy() ? t->getComponent<CharAI>() : nullptr;
        if (!tAI || tAI->cloneId() != targetId) return;  // the target changed or fell during the lunge
        s->showHitEffect(lunge);
        s->hit();
    };
    // The strike sits between the two moves and lands at full reach. If it is called off, the body
    // still returns home.
    Tweens::sequence(scene())
        ->append(Tweens::move(*body, lunge, lungeSeconds))
        .appendCallback(strike)
        .append(Tweens::move(*body, {home.x, home.y, 0}, lungeSeconds));
}
