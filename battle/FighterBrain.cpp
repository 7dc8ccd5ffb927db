/*
 * Runs one fighter's part in the battle. Each frame update() picks the nearest opponent, turns
 * towards it and stores the heading; each physics step fixedUpdate() uses that heading and the
 * measured distance to walk or to switch between RUN and ATTACK. Volley fighters fire from a
 * routine that watches the same status. Damage arrives through getHit(), from a blow, a rocket or
 * a projectile's trigger contact, and ends in die(). enlist() must come before start(), which
 * builds the name and speed from the side and record it sets.
 */
#include "battle/FighterBrain.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>

#include "army/ArmyManager.h"
#include "army/CellEntryRules.h"
#include "army/FightStage.h"
#include "army/FighterFamily.h"
#include "army/FighterStatus.h"
#include "battle/ProjectileMover.h"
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

float planarDistance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Lengths up to the threshold give a zero vector instead of a division by almost nothing, so a
// fighter standing on its target gets no heading.
Vec3 unitVector(Vec3 v) {
    float len = v.length();
    return len > headingThreshold ? v * (1.0f / len) : Vec3{};
}

}  // namespace

// Multiplying and dividing by 10000 cancel out until the product wraps past 64 bits; after that
// the result is no longer a plain multiple of the counter. A counter of 5 gives 50000, then 5
// again, then 500. The unsigned casts keep the wrap-around defined.
int64_t FighterBrain::nanoTime() const {
    int64_t t = engine().time().counter();
    // Wrap-around arithmetic as the identity has always been computed.
    auto scaled = static_cast<int64_t>(static_cast<uint64_t>(t) * 10000u);
    int64_t back = scaled / 10000;
    return static_cast<int64_t>(static_cast<uint64_t>(back) * 100u);
}

void FighterBrain::awake() {
    // Set this early because start() builds the object name from the id, and getClosest() searches
    // names for it.
    cloneId_ = std::to_string(nanoTime());
}

void FighterBrain::start() {
    body_ = gameObject().getComponent<Rigidbody2D>();
    objectName_ = (enemy_ ? "enemy" : "ally") + cloneId_;
    gameObject().setName(objectName_);
    moveSpeed_ = record_ && record_->isRocket ? 6.0f : 2.5f;
}

void FighterBrain::join(ArmyManager& army, FightStage* stage) {
    stage_ = stage;
    army_ = &army;
}

// The side may follow setMe(): the firing routine started there waits before it looks at anything,
// so no shot leaves with the wrong side.
void FighterBrain::enlist(const CatalogueEntry& record, GameObject* cell, bool enemy, float sizeFactor) {
    standing_.cell = cell;
    setMe(record);
    sizeFactor_ = sizeFactor;
    enemy_ = enemy;
}

// Keeps a pointer to the record, not a copy, so the record must outlive its use here. Only the
// volley style needs the firing routine; strikers deal their damage through hit().
void FighterBrain::setMe(const CatalogueEntry& newRecord) {
    record_ = &newRecord;
    life_ = newRecord.life;
    if (familyOf(newRecord.family).style == FightStyle::volley) startRoutine(spawnProcess());
}

void FighterBrain::mountBarrel(int index, GameObject* barrel, GameObject* firePoint) {
    if (index >= 0 && index < maxBarrels) guns_[static_cast<size_t>(index)] = {barrel, firePoint};
}

GameObject* FighterBrain::barrel(int index) const {
    return index >= 0 && index < maxBarrels ? guns_[static_cast<size_t>(index)].barrel : nullptr;
}

GameObject* FighterBrain::firePoint(int index) const {
    return index >= 0 && index < maxBarrels ? guns_[static_cast<size_t>(index)].firePoint : nullptr;
}

bool FighterBrain::hasTarget() const {
    return alive(target_.get());
}

// Reuses the last answer while that opponent is alive and the search is under half a second old:
// found at 3.0, it is returned at 3.4 and searched anew at 3.5. A destroyed opponent ends the
// reuse at once.
GameObject* FighterBrain::getClosest() {
    ArmyManager* cm = army_;
    if (!cm) return nullptr;
    const std::vector<Ref<GameObject>>& opponents = enemy_ ? cm->playerFighters() : cm->enemyFighters();
    // Tested before the cache, so an emptied list gives null even if the cached opponent still
    // looks alive.
    if (opponents.empty()) return nullptr;
    double now = engine().time().time();
    if (alive(closest_.get()) && now - closestFoundAt_ < targetCacheSeconds) return closest_.get();

    Vec3 here = transform().position();
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Ref<GameObject>& ref : opponents) {
        GameObject* obj = ref.get();
        // The id is part of the fighter's own name, so this also keeps it from choosing itself.
        if (!alive(obj) || obj->name().find(cloneId_) != std::string::npos) continue;
        float d = planarDistance(here, obj->transform().position());
        if (d < bestDistance) {  // strictly: on a tie the earlier entry stays
            bestDistance = d;
            best = obj;
        }
    }
    closestFoundAt_ = static_cast<float>(now);
    closest_ = best;
    return best;
}

// Finding no opponent means victory, whatever the status was before, IDLE included.
void FighterBrain::setTarget() {
    target_ = getClosest();
    if (!target_) status_ = FighterStatus::VICTORY;
}

bool FighterBrain::gone() const {
    return !record_ ||
           gameObject().markedForDestroy();  // never placed by the army manager, or already fallen
}

void FighterBrain::update() {
    if (gone()) return;
    FightStage* field = stage_;
    // Leaving IDLE makes this a one-time step, so a rocket announces its launch once.
    if (status_ == FighterStatus::IDLE && field && field->fightRunning()) {
        status_ = FighterStatus::RUN;
        if (record_->isRocket && army_) army_->rocketLaunched.emit();
    }
    // Runs in IDLE too, so a target is already known when the fight begins; turning and heading
    // wait until then.
    setTarget();
    if (status_ == FighterStatus::IDLE || !hasTarget()) return;

    Vec3 targetPosition = target_->transform().position();
    turnTowards(targetPosition);
    heading_ = unitVector(targetPosition - transform().position()).xy();
}

// Covers a share of the remaining angle each frame, so the turn slows as it closes in. At rate 15
// and 0.02 s the share is 0.3: from 350 to 10 degrees the difference -340 wraps to 20, and the
// next angle is 356. The clamp stops a long frame from turning past the target.
void FighterBrain::turnTowards(Vec3 targetPosition) {
    Vec3 here = transform().position();
    float wanted = std::atan2(targetPosition.y - here.y, targetPosition.x - here.x) * degreesPerRadian;
    float current = body_ ? body_->rotation() : transform().rotation();
    float factor = std::clamp(turnRate_ * engine().time().deltaTime(), 0.0f, 1.0f);
    // The short way round: the difference wrapped into [0, 360], then taken as negative above 180.
    float delta = std::fmod(wanted - current, 360.0f);
    if (delta < 0) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    float next = current + delta * factor;
    if (body_)
        body_->moveRotation(next);
    else
        transform().setRotation(next);
}

void FighterBrain::fixedUpdate() {
    if (gone()) return;
    if (hasTarget())
        targetDistance_ = planarDistance(transform().position(), target_->transform().position());
    // A striker whose target stepped out of reach walks after it; a volley fighter holds its cell.
    const bool strikes = familyOf(record_->family).style == FightStyle::strike;
    // Both switches use standDistance: at 1.5 a striker with reach 1.5 walks, at 1.4 it attacks.
    // Falling back to RUN here lets the block below move it in this same step.
    if (strikes && status_ == FighterStatus::ATTACK && targetDistance_ >= record_->standDistance)
        status_ = FighterStatus::RUN;

    // A rocket flies whatever its family's style is. The distance was measured before the move, so
    // the switch to ATTACK rests on where the fighter stood at the start of the step.
    if ((strikes || record_->isRocket) && status_ == FighterStatus::RUN) {
        if (body_) body_->clearConstraints();
        move(heading_);
        if (targetDistance_ < record_->standDistance) {
            status_ = FighterStatus::ATTACK;
            // Emitted before hit(), because a rocket's hit also ends the rocket.
            attackBegan.emit();
            if (record_->isRocket) hit();
        }
    } else if (!strikes && status_ == FighterStatus::RUN) {
        status_ = FighterStatus::ATTACK;  // ranged fighters never walk
    } else if (body_) {
        // Holds a waiting or attacking fighter in place; clearConstraints() above releases it for
        // its next walk.
        body_->setFreezePosition(true);
    }
}

void FighterBrain::move(Vec2 direction) {
    Vec2 step = direction * (moveSpeed_ * engine().time().deltaTime());
    if (body_) {
        body_->movePosition(body_->position() + step);
    } else {
        Vec3 p = transform().position();
        transform().setPosition({p.x + step.x, p.y + step.y, p.z});
    }
}

// The blow is dropped if the target has fallen meanwhile, but a rocket is used up either way.
void FighterBrain::hit() {
    if (hasTarget())
        if (FighterBrain* target = target_->getComponent<FighterBrain>()) target->getHit(*record_);
    if (record_ && record_->isRocket) endRocket();
}

void FighterBrain::endRocket() {
    ArmyManager* cm = army_;
    if (!cm) {
        Log::write("CharAI: rocket clean-up failed: no army manager");
        return;
    }
    try {
        // The effect is requested first, while the rocket has not yet been handed over for
        // destruction.
        cm->appearDestroyRocketEffect(&gameObject());
        cm->destroyChar(&gameObject());
        if (stage_) stage_->shakeCam();
        cm->rocketSpent.emit();
    } catch (const std::exception& e) {
        Log::write(std::string("CharAI: rocket clean-up failed: ") + e.what());
    }
}

void FighterBrain::getHit(const CatalogueEntry& hitter) {
    if (army_) army_->hitArrived.emit();
    if (!record_ || !record_->isRocket) shake(0.08f, 0.1f);
    // A volley shares the attack among its barrels, in whole numbers: 100 over 3 barrels is 33 a
    // shot, 99 a volley. A count of 0 is taken as 1 to avoid dividing by zero.
    int32_t barrels = hitter.barrelCount == 0 ? 1 : hitter.barrelCount;
    int32_t damage =
        familyOf(hitter.family).style == FightStyle::strike ? hitter.attack : hitter.attack / barrels;
    life_ -= damage;
    if (army_) army_->damageTaken.emit();
    if (life_ <= 0) die();
}

// With no army to take the fighter off its lists, the object is destroyed directly.
void FighterBrain::die() {
    ArmyManager* cm = army_;
    if (!cm) {
        scene().destroy(&gameObject());
        return;
    }
    cm->appearDestroyEffect(&gameObject());
    cm->destroyChar(&gameObject());
}

bool FighterBrain::isLastEvol() const {
    ArmyManager* cm = army_;
    if (!record_ || !cm) return false;
    return cm->isLastLevel(*record_);
}

void FighterBrain::shake(float duration, float magnitude) {
    startRoutine(shakeNow(duration, magnitude));
}

// Each jolt is measured from the starting point, not from the last jolt, so the shake can't drift.
// Magnitude 0.1 moves it at most 0.05 along x or y. A duration of 0.08 s at 0.03 s a frame gives
// three jolts, then x and y return to the start while z is left as it is.
Routine FighterBrain::shakeNow(float duration, float magnitude) {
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

Routine FighterBrain::spawnProcess() {
    for (;;) {
        // The interval stays 0 until spawner() copies it from the record, so the wait is one
        // second until a first shot has been made.
        co_await Wait(secondsBetweenShots_ == 0 ? 1.0f : secondsBetweenShots_);
        try {
            if (status_ == FighterStatus::ATTACK && !gone()) {
                // One signal per volley, however many barrels fire.
                if (army_) army_->shotFired.emit();
                // The limit keeps the index inside guns_ if more barrels are set than can be
                // mounted.
                for (int i = 0; i < std::min(barrelsInUse_, maxBarrels); ++i)
                    spawner(guns_[static_cast<size_t>(i)].barrel, guns_[static_cast<size_t>(i)].firePoint);
            }
        } catch (const std::exception& e) {
            // An exception costs the rest of this volley only; the loop goes on to the next wait.
            Log::write(std::string("----->  ") + e.what());
        }
    }
}

// A barrel whose parent is switched off does not fire, even when it counts as in use.
void FighterBrain::spawner(GameObject* barrel, GameObject* point) {
    if (!point || !barrel || !barrel->parent() || !barrel->parent()->activeInHierarchy()) return;
    const Template& shot = wired(record_ ? record_->bulletTemplate : nullptr, "projectile template");
    secondsBetweenShots_ = record_->timeBtwBullets;

    Vec3 muzzle = point->transform().position();
    GameObject* container = stage_ ? stage_->projectileContainer() : nullptr;
    GameObject* bullet = scene().instantiate(shot, {muzzle.x, muzzle.y, 0}, 0, container);
    bullet->setName("b_" + objectName_);
    ProjectileMover& mover =
        wired(bullet->getComponent<ProjectileMover>(), "BulletMover on the projectile template");
    // The direction runs from the barrel to its fire point, so shots follow the fighter's turn.
    // Launching right after creation gives the projectile its stage before its start() looks for
    // the camera.
    mover.launch(record_, enemy_, unitVector(muzzle - barrel->transform().position()), record_->bulletSpeed,
                 stage_);
    Vec3 s = bullet->transform().localScale();
    bullet->transform().setLocalScale({record_->bulletScale, record_->bulletScale, s.z});
}

void FighterBrain::onTriggerEnter(Collider2D& other) {
    GameObject& obj = other.gameObject();
    if (hasTag(obj, SceneTag::bullet)) {
        onBullet(obj);
        return;
    }
    if (CellEntryRules::appliesTo(*this, obj)) enterCell(obj);
}

void FighterBrain::onBullet(GameObject& bullet) {
    if (gameObject().markedForDestroy()) return;  // fallen earlier in this step: the projectile flies on
    ProjectileMover* b = bullet.getComponent<ProjectileMover>();
    if (!b) {  // tagged as a projectile but not one
        Log::write("Er: " + bullet.tag());
        return;
    }
    bool fromOtherSide = enemy_ ? !b->isEnemy() : b->isEnemy();
    if (!fromOtherSide) return;
    if (!b->spent() && !b->owner()) {  // nobody fired it: no damage to deal
        Log::write("Er: " + bullet.tag());
        return;
    }
    try {
        // A destroyed projectile stays in the scene until the frame ends and may touch a second
        // fighter. The spent mark then spares that one the damage, though the spark still shows.
        if (!b->spent()) {
            getHit(*b->owner());
            b->markSpent();
        }
        showHitEffect(bullet.transform().position());
        scene().destroy(&bullet);
    } catch (const std::exception&) {
        Log::write("Er: " + bullet.tag());
    }
}

void FighterBrain::showHitEffect(Vec3 at) {
    if (army_) army_->appearHitEffect(at);
}

void FighterBrain::enterCell(GameObject& cell) {
    if (army_) CellEntryRules::apply(*army_, *this, cell);
}
