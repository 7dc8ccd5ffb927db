#include "battle/CharAnim.h"

#include <cmath>
#include <string>

#include "army/CharStatus.h"
#include "battle/CharAI.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Tweens.h"

namespace {

constexpr float attackCycle = 0.8f;
constexpr float lungeSeconds = 0.2f;
constexpr float lungeReach = 0.25f;
constexpr float pulseStep = 0.1f;

// One pulse of a part's scale out and back, from wherever the part's scale is now.
void pulse(Sequence& seq, GameObject& part, Vec3 grow) {
    Vec3 s = part.transform().localScale();
    seq.append(Tweens::scale(part, s + grow, pulseStep))
        .append(Tweens::scale(part, s - grow, pulseStep))
        .append(Tweens::scale(part, s, pulseStep));
}

}  // namespace

void CharAnim::start() {
    stopRoutine(animCR);
    float r = std::fmod(transform().localRotation(), 360.0f);
    startRotation = r < 0 ? r + 360.0f : r;
    animCR = startRoutine(startAnim());
    trigFreqOrj = triggFreq;
    if (CharAI* self = ai()) attackBegan_ = self->attackBegan.subscribe([this] { restartCR(); });
}

void CharAnim::restartCR() {
    stopRoutine(animCR);
    animCR = startRoutine(startAnim());
}

CharAI* CharAnim::ai() const {
    return gameObject().getComponent<CharAI>();
}

int CharAnim::status() const {
    CharAI* a = ai();
    return a ? a->status() : CharStatus::IDLE;
}

GameObject* CharAnim::part(size_t index) const {
    return index < charParts.size() ? charParts[index] : nullptr;
}

Routine CharAnim::startAnim() {
    if (status() == CharStatus::ATTACK) {
        triggFreq = attackCycle;
        startAttackAnim();
    }
    co_await Wait(triggFreq);
    for (;;) {
        int s = status();
        if (s == CharStatus::IDLE) {
            triggFreq = trigFreqOrj;
            startidleAnim();
        } else if (s == CharStatus::VICTORY) {
            triggFreq = trigFreqOrj;
            startVictoryAnim();
        } else if (s == CharStatus::RUN) {
            triggFreq = trigFreqOrj;
            startrunAnim();
        }
        if (status() == CharStatus::ATTACK) {
            triggFreq = attackCycle;
            startAttackAnim();
        }
        co_await Wait(triggFreq);
    }
}

void CharAnim::startAnim(int selection) {
    switch (selection) {
        case 1:
            lefToRightAnim();
            break;
        case 2:
            twinWeaponAnim();
            break;
        case 3:
            twinscaleUpDown();
            break;
        case 4:
            onescaleUpDown();
            break;
        case 5:
            forwardAndBack();
            break;
        default:
            break;
    }
}

void CharAnim::lefToRightAnim() {
    GameObject* p = part(0);
    if (!p) return;
    Tweens::sequence(scene())
        ->append(Tweens::rotateZ(*p, 90 - leftRightAngle, leftRightSpeed))
        .append(Tweens::rotateZ(*p, 90 + leftRightAngle, leftRightSpeed))
        .append(Tweens::rotateZ(*p, startRotation, 0.2f));
}

void CharAnim::twinWeaponAnim() {
    auto seq = Tweens::sequence(scene());
    for (size_t i : {1u, 2u})
        if (GameObject* p = part(i)) pulse(*seq, *p, {0.1f, 0.05f, 0.05f});
}

void CharAnim::twinscaleUpDown() {
    auto seq = Tweens::sequence(scene());
    for (size_t i : {1u, 2u})
        if (GameObject* p = part(i)) pulse(*seq, *p, {0.1f, 0, 0});
}

void CharAnim::onescaleUpDown() {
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
    std::string targetId = targetAI->cloneId();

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
    Tweens::sequence(scene())
        ->append(Tweens::move(*body, lunge, lungeSeconds))
        .appendCallback(strike)
        .append(Tweens::move(*body, {home.x, home.y, 0}, lungeSeconds));
}
