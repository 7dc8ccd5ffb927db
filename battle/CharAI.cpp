/*
 * Drives one fighter through a fight. Each frame update starts the run once the fight is on, picks
 * the nearest living opponent, turns towards it and stores the heading; each physics step
 * fixedUpdate uses that heading and the distance to switch between RUN and ATTACK, and walks or
 * holds the body. Damage arrives through getHit, called by a striker's hit or by a projectile
 * contact, and ends in die when life runs out. Volley fighters shoot from the endless loop that
 * setMe starts. Until setMe has supplied the record, both updates return at once.
 */
#include "battle/CharAI.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>

#include "army/CellEntryRules.h"
#include "army/CharStatus.h"
#include "army/CharacterManager.h"
#include "army/FightStage.h"
#include "army/FighterFamily.h"
#include "battle/BulletMover.h"
#include "battle/CharAnim.h"
#include "game/SceneTag.h"
#include "game/Wiring.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

constexpr float degreesPerRadian = 57.29578f;
constexpr float targetCacheSeconds = 0.5f;
constexpr float headingThreshold = 0.00001f;

// Destroyed objects stay in the scene until the end of the frame; for the fight they are gone at once.
bool alive(GameObject* obj) {
    return obj && !obj->markedForDestroy();
}

// Ignores z, so a difference in depth affects neither reach nor the choice of target.
float planarDistance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A vector no longer than the threshold becomes zero instead of being divided by a length near
// zero, so a fighter standing on its target gets no heading.
Vec3 unitVector(Vec3 v) {
    float len = v.length();
    return len > headingThreshold ? v * (1.0f / len) : Vec3{};
}

}  // namespace

// While the product fits in 64 bits the result is 100 times the counter: 1234567 gives 123456700.
// Above a counter of about 9.22e14 the product wraps, and the result no longer follows the
// counter. The multiplications are unsigned because signed overflow is undefined.
int64_t CharAI::nanoTime() const {
    int64_t t = engine().time().counter();
    // Wrap-around arithmetic as the identity has always been computed.
    auto scaled = static_cast<int64_t>(static_cast<uint64_t>(t) * 10000u);
    int64_t back = scaled / 10000;
    return static_cast<int64_t>(static_cast<uint64_t>(back) * 100u);
}

// The id must exist before start, which builds the object's name from it.
void CharAI::awake() {
    cloneId = std::to_string(nanoTime());
}

void CharAI::start() {
    charAnim = gameObject().getComponent<CharAnim>();
    rb = gameObject().getComponent<Rigidbody2D>();
    name = (amIEnemy ? "enemy" : "ally") + cloneId;
    gameObject().setName(name);
    moveSpeed = me && me->isRocket ? 6.0f : 2.5f;
}

// Keeps a pointer, so the record must outlive the fighter. Call it once per fighter: for the
// volley style each call starts another firing loop, and that loop has no end.
void CharAI::setMe(const Character& newMe) {
    me = &newMe;
    currentLife = newMe.life;
    if (familyOf(newMe.family).style == FightStyle::volley) startRoutine(spawnProcess());
}

bool CharAI::hasTarget() const {
    return alive(currentTarget.get());
}

// A scan's result is reused for half a second while that opponent lives: after a scan at 10.0 s, a
// call at 10.25 s returns the same object and one at 10.5 s scans again. The death of the cached
// opponent forces a new scan at once.
GameObject* CharAI::getClosest() {
    CharacterManager* cm = army;
    if (!cm) return nullptr;
    const std::vector<Ref<GameObject>>& opponents = amIEnemy ? cm->myArmy : cm->enemyArmy;
    if (opponents.empty()) return nullptr;
    double now = engine().time().time();
    if (alive(lastClosestObject.get()) && now - lastCalledTime < targetCacheSeconds)
        return lastClosestObject.get();

    Vec3 here = transform().position();
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Ref<GameObject>& ref : opponents) {
        GameObject* obj = ref.get();
        // A fighter's own name contains its cloneId, so this also keeps it from choosing itself.
        if (!alive(obj) || obj->name().find(cloneId) != std::string::npos) continue;
        float d = planarDistance(here, obj->transform().position());
        if (d < bestDistance) {  // strictly: on a tie the earlier entry stays
            bestDistance = d;
            best = obj;
        }
    }
    lastCalledTime = static_cast<float>(now);
    lastClosestObject = best;
    return best;
}

// Finding nobody means VICTORY whatever the status was, and a missing army manager counts as
// finding nobody.
void CharAI::setTarget() {
    currentTarget = getClosest();
    if (!currentTarget) status = CharStatus::VICTORY;
}

bool CharAI::gone() const {
    return !me || gameObject().markedForDestroy();  // never placed by the army manager, or already fallen
}

void CharAI::update() {
    if (gone()) return;
    FightStage* field = controller;
    if (status == CharStatus::IDLE && field && field->fightRunning()) {
        status = CharStatus::RUN;
        if (me->isRocket && army) army->rocketLaunched.emit();
    }
    // Comes before the IDLE check, so a waiting fighter already has a target, though it neither
    // turns nor gets a heading until it leaves IDLE.
    setTarget();
    if (status == CharStatus::IDLE || !hasTarget()) return;

    Vec3 targetPosition = currentTarget->transform().position();
    turnTowards(targetPosition);
    movement = unitVector(targetPosition - transform().position()).xy();
}

// Covers a share of the remaining angle each frame, so the turn slows as it closes in. From 350 to
// 10 degrees the raw difference is -340, wrapped to 20; with rotSpeed 15 and a 0.02 s frame the
// factor is 0.3, so the next angle is 356.
void CharAI::turnTowards(Vec3 targetPosition) {
    Vec3 here = transform().position();
    float wanted = std::atan2(targetPosition.y - here.y, targetPosition.x - here.x) * degreesPerRadian;
    float current = rb ? rb->rotation() : transform().rotation();
    // Capped at 1 so that a long frame ends on the wanted angle instead of swinging past it.
    float factor = std::clamp(rotSpeed * engine().time().deltaTime(), 0.0f, 1.0f);
    // The short way round: the difference wrapped into [0, 360], then taken as negative above 180.
    float delta = std::fmod(wanted - current, 360.0f);
    if (delta < 0) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    float next = current + delta * factor;
    if (rb)
        rb->moveRotation(next);
    else
        transform().setRotation(next);
}

void CharAI::fixedUpdate() {
    if (gone()) return;
    // Without a living target the last measured distance stays in place.
    if (hasTarget())
        targetDistance = planarDistance(transform().position(), currentTarget->transform().position());
    // A striker whose target stepped out of reach walks after it; a volley fighter holds its cell.
    const bool strikes = familyOf(me->family).style == FightStyle::strike;
    // The exact complement of the test that starts an attack below: at a distance equal to
    // standDistance the fighter runs, and anything less attacks. Since this comes first, the walk
    // resumes in the same step.
    if (strikes && status == CharStatus::ATTACK && targetDistance >= me->standDistance)
        status = CharStatus::RUN;

    // Rockets fly whatever their family's style, so this branch must be tested before the one that
    // stops volley fighters from walking.
    if ((strikes || me->isRocket) && status == CharStatus::RUN) {
        // Undoes the freeze set while the fighter stood still, which would otherwise hold the body
        // in place.
        if (rb) rb->clearConstraints();
        move(movement);
        if (targetDistance < me->standDistance) {
            status = CharStatus::ATTACK;
            if (charAnim) charAnim->restartCR();
            // A rocket strikes on arrival and is used up by it; other strikers deal their damage
            // later, from the lunge animation.
            if (me->isRocket) hit();
        }
    } else if (!strikes && status == CharStatus::RUN) {
        status = CharStatus::ATTACK;  // ranged fighters never walk
    } else if (rb) {
        rb->setFreezePosition(true);
    }
}

// Expects a unit or zero vector, so that moveSpeed is the true speed: 2.5 over 0.02 s is a step of
// 0.05 units. With a body the step goes through physics; the transform is set directly only when
// there is none.
void CharAI::move(Vec2 direction) {
    Vec2 step = direction * (moveSpeed * engine().time().deltaTime());
    if (rb) {
        rb->movePosition(rb->position() + step);
    } else {
        Vec3 p = transform().position();
        transform().setPosition({p.x + step.x, p.y + step.y, p.z});
    }
}

void CharAI::hit() {
    if (hasTarget())
        if (CharAI* target = currentTarget->getComponent<CharAI>()) target->getHit(*me);
    // Outside the target check, so a rocket is cleaned up even if its target has just gone.
    if (me && me->isRocket) endRocket();
}

// The effect is requested while the rocket is still in place, before its removal. An exception in
// any step is logged and skips the steps after it, including the rocketSpent signal.
void CharAI::endRocket() {
    CharacterManager* cm = army;
    if (!cm) {
        Log::write("CharAI: rocket clean-up failed: no army manager");
        return;
    }
    try {
        cm->appearDestroyRocketEffect(&gameObject());
        cm->destroyChar(&gameObject());
        if (controller) controller->shakeCam();
        cm->rocketSpent.emit();
    } catch (const std::exception& e) {
        Log::write(std::string("CharAI: rocket clean-up failed: ") + e.what());
    }
}

// Signals the hit before life changes and the damage after it, but before a possible death, so
// damageTaken listeners run ahead of the removal.
void CharAI::getHit(const Character& hitterMe) {
    if (army) army->hitArrived.emit();
    if (!me || !me->isRocket) shake(0.08f, 0.1f);
    // A volley's attack value is shared among its barrels by integer division: attack 50 with 4
    // barrels deals 12 per projectile, 48 in all. A count of 0 is taken as 1 to avoid dividing by
    // zero.
    int32_t barrels = hitterMe.namluCount == 0 ? 1 : hitterMe.namluCount;
    int32_t damage =
        familyOf(hitterMe.family).style == FightStyle::strike ? hitterMe.attack : hitterMe.attack / barrels;
    currentLife -= damage;
    if (army) army->damageTaken.emit();
    if (currentLife <= 0) die();
}

// Normally the manager shows the effect and removes the fighter; without one the object is
// destroyed directly, with no effect.
void CharAI::die() {
    CharacterManager* cm = army;
    if (!cm) {
        scene().destroy(&gameObject());
        return;
    }
    cm->appearDestroyEffect(&gameObject());
    cm->destroyChar(&gameObject());
}

bool CharAI::isLastEvol() const {
    CharacterManager* cm = army;
    if (!me || !cm) return false;
    return cm->isLastLevel(*me);
}

void CharAI::shake(float duration, float magnitude) {
    startRoutine(ShakeNow(duration, magnitude));
}

// Every offset is measured from the position at the start, so offsets do not add up, and the last
// line returns there. Magnitude 0.1 moves the object at most 0.05 units along each axis. z is read
// afresh each time and so is left alone.
Routine CharAI::ShakeNow(float duration, float magnitude) {
    Vec3 origin = transform().position();
    float elapsed = 0;
    while (elapsed < duration) {
        float rx = engine().random().range(-0.5f, 0.5f);
        float ry = engine().random().range(-0.5f, 0.5f);
        transform().setPosition(
            {origin.x + rx * magnitude, origin.y + ry * magnitude, transform().position().z});
        elapsed += engine().time().deltaTime();
        co_await NextFrame();
    }
    transform().setPosition({origin.x, origin.y, transform().position().z});
}

// Waits before it fires. timeBtwShots starts at 0, which gives a first wait of 1 second; spawner
// then sets the record's interval for later rounds.
Routine CharAI::spawnProcess() {
    for (;;) {
        co_await Wait(timeBtwShots == 0 ? 1.0f : timeBtwShots);
        // Caught inside the loop, so a failed shot costs the rest of its round but the fighter
        // keeps firing.
        try {
            if (status == CharStatus::ATTACK && !gone()) {
                if (army) army->shotFired.emit();
                if (namluCount > 0) spawner(namlu, firePoint);
                if (namluCount > 1) spawner(namlu2, firePoint2);
                if (namluCount > 2) spawner(namlu3, firePoint3);
                if (namluCount > 3) spawner(namlu4, firePoint4);
            }
        } catch (const std::exception& e) {
            Log::write(std::string("----->  ") + e.what());
        }
    }
}

// A barrel whose parent is inactive does not fire, and its round leaves timeBtwShots untouched.
void CharAI::spawner(GameObject* barrel, GameObject* point) {
    if (!point || !barrel || !barrel->parent() || !barrel->parent()->activeInHierarchy()) return;
    const Template& shot = wired(me ? me->bulletTemplate : nullptr, "projectile template");
    timeBtwShots = me->timeBtwBullets;

    Vec3 muzzle = point->transform().position();
    GameObject* container = controller ? controller->projectileContainer() : nullptr;
    GameObject* bullet = scene().instantiate(shot, {muzzle.x, muzzle.y, 0}, 0, container);
    bullet->setName("b_" + name);
    BulletMover& mover = wired(bullet->getComponent<BulletMover>(), "BulletMover on the projectile template");
    // The projectile flies along the line from barrel to muzzle: a barrel at (1, 1) with its
    // muzzle at (1, 1.5) gives (0, 1). If the two coincide the direction is zero and the
    // projectile stays put.
    mover.direction = unitVector(muzzle - barrel->transform().position());
    mover.speed = me->bulletSpeed;
    mover.owner = me;
    mover.amIEnemy = amIEnemy;
    mover.controller = controller;
    Vec3 s = bullet->transform().localScale();
    bullet->transform().setLocalScale({me->bulletScale, me->bulletScale, s.z});
}

void CharAI::onTriggerEnter(Collider2D& other) {
    GameObject& obj = other.gameObject();
    if (hasTag(obj, SceneTag::bullet)) {
        onBullet(obj);
        return;
    }
    if (CellEntryRules::appliesTo(*this, obj)) enterCell(obj);
}

// A projectile from the fighter's own side passes through without effect; one from the other side
// is used up here.
void CharAI::onBullet(GameObject& bullet) {
    if (gameObject().markedForDestroy()) return;  // fallen earlier in this step: the projectile flies on
    BulletMover* b = bullet.getComponent<BulletMover>();
    if (!b) {  // tagged as a projectile but not one
        Log::write("Er: " + bullet.tag());
        return;
    }
    bool fromOtherSide = amIEnemy ? !b->amIEnemy : b->amIEnemy;
    if (!fromOtherSide) return;
    if (b->hitCount <= 0 && !b->owner) {  // nobody fired it: no damage to deal
        Log::write("Er: " + bullet.tag());
        return;
    }
    try {
        if (b->hitCount <= 0) {
            getHit(*b->owner);
            // The projectile stays in the scene until the frame ends and may touch a second
            // fighter. The raised count means that fighter takes no damage, although the effect
            // still appears.
            b->hitCount++;
        }
        CharacterManager* cm = army;
        if (cm && cm->hitEffect) scene().instantiate(*cm->hitEffect, bullet.transform().position(), 0);
        scene().destroy(&bullet);
    } catch (const std::exception&) {
        Log::write("Er: " + bullet.tag());
    }
}

void CharAI::enterCell(GameObject& cell) {
    CellEntryRules::apply(*this, cell);
}
