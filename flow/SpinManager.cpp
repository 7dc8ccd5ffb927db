#include "flow/SpinManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/GoldManager.h"
#include "flow/GlobalManager.h"
#include "game/Wiring.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tweens.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/widgets/Text.h"
#include "flow/AdmostManager.h"
#include "ui/GameButtonManager.h"
#include "presentation/SoundManager.h"

namespace {
// Touching counts as overlapping.
bool touches(const Collider2D::Bounds& a, const Collider2D::Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

// A multiple of the base reward; a huge base stops at the top of the 32-bit range instead of wrapping.
int32_t rewardTimes(int32_t base, int32_t multiplier) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{base} * multiplier, INT32_MIN, INT32_MAX));
}

void collect(const std::vector<GameObject*>& group, std::vector<BoxCollider2D*>& into) {
    into.clear();
    for (GameObject* obj : group)
        if (auto* box = obj ? obj->getComponent<BoxCollider2D>() : nullptr) into.push_back(box);
}

}  // namespace

void SpinManager::awake() {
    anOldTime = engine().clock().now();
    speed = 10;
    if (claimText) claimTextTM = claimText->getComponent<Text>();
}

void SpinManager::onEnable() {
    movable = true;
    rebuildColliderLists();
    GoldManager& account = wired(gold, "goldManager");
    earnVal = isFail ? account.getLevelFailEarn() : account.getLevelEndEarn();
    if (earnText) earnText->setText("+" + GlobalManager::numberFormatter(earnVal));
}

void SpinManager::rebuildColliderLists() {
    collect(collider2x, col2x);
    collect(collider2xNew, col2xNew);
    collect(collider1x, col1x);
    collect(collider3x, col3x);
    collect(collider300, col300);
    collect(collider4x, col4x);
    collect(collider400, col400);
    collect(collider5x, col5x);
    collect(collider500, col500);
}

void SpinManager::update() {
    if (!movable) return;
    turn();
    checkCollider(true);
}

// Clockwise about the spinner's own axis. The angle is kept within one turn so that a wheel left turning
// for hours keeps its precision.
void SpinManager::turn() {
    Transform& t = wired(spinner, "spinner").transform();
    float angle = t.localRotation() - 45.0f * speed * engine().time().deltaTime();
    t.setLocalRotation(std::fmod(angle, 360.0f));
}

std::vector<SpinManager::Group> SpinManager::groupsInOrder() const {
    return {{&col2x, 2},  {&col1x, 1},  {&col2xNew, 2}, {&col3x, 3}, {&col300, 3},
            {&col400, 4}, {&col500, 5}, {&col4x, 4},    {&col5x, 5}};
}

const SpinManager::Group* SpinManager::groupUnderMarker(const std::vector<Group>& groups) const {
    Collider2D::Bounds marker = wired(ownCollider, "ownCollider").bounds();
    for (const Group& g : groups)
        for (const BoxCollider2D* box : *g.colliders)
            if (touches(box->bounds(), marker)) return &g;
    return nullptr;
}

int32_t SpinManager::amountUnderMarker() const {
    std::vector<Group> groups = groupsInOrder();
    const Group* g = groupUnderMarker(groups);
    return g ? rewardTimes(earnVal, g->multiplier) : gapAmount;
}

int32_t SpinManager::checkCollider(bool withControl) {
    DateTime now = engine().clock().now();
    if (withControl && now.secondsSince(anOldTime) <= checkInterval) return gapAmount;
    anOldTime = now;
    std::vector<Group> groups = groupsInOrder();
    const Group* g = groupUnderMarker(groups);
    if (!g) return gapAmount;  // the claim text keeps what it showed
    int32_t amount = rewardTimes(earnVal, g->multiplier);
    if (claimTextTM) claimTextTM->setText(GlobalManager::numberFormatter(amount));
    modifyGold(amount);
    return amount;
}

void SpinManager::modifyGold(int32_t val) {
    (void)val;  // the amount is on the claim text already
    setActiveIfWired(boosterText, false);
    setActiveIfWired(goldIcon, true);
    setActiveIfWired(claimText, true);
}

void SpinManager::claim() {
    int32_t value = checkCollider(false);
    Log::debug("CLAIMED! " + std::to_string(value));
    AdmostManager& adManager = wired(ads, "admostManager");
    if (!adManager.isRewardedReady()) {
        Log::debug("NOT READY!");
        appearAndDisappear(nofillAlert, 0.7f);
        return;
    }
    Log::debug("READY!");
    movable = false;
    // The panel's controls are blocked from the press on: the ad is asked for 0.4 s later, and a no-thanks
    // or a second claim in between would pay twice.
    setActiveIfWired(protector(), true);
    waitAndStartTrigger(checkCollider(false));
    if (sounds) sounds->stopWheel();
}

void SpinManager::waitAndStartTrigger(int32_t val) {
    startRoutine(waitAndStartProcess(val));
}

GameObject* SpinManager::protector() const {
    if (!buttons) return nullptr;
    return isFail ? buttons->failButtonProtector : buttons->victoryButtonProtector;
}

Routine SpinManager::waitAndStartProcess(int32_t val) {
    co_await Wait(0.4f);
    AdmostManager& adManager = wired(ads, "admostManager");
    adManager.spinReward = val;
    setActiveIfWired(protector(), true);
    adManager.showRewarded(isFail ? AdmostManager::REWARD_TYPE_SPINNER_FAIL
                                  : AdmostManager::REWARD_TYPE_SPINNER_VICTORY);
    co_await Wait(0.4f);
}

void SpinManager::appearAndDisappear(GameObject* obj, float time) {
    if (!obj) return;
    obj->setActive(true);
    // A press while the notice is still up starts it over instead of two pops pulling at one scale.
    if (alertPop_) alertPop_->kill();
    alertPop_ = Tweens::sequence(scene());
    alertPop_->append(Tweens::scale(*obj, {1, 1, 1}, 0.3f))
        .appendInterval(time)
        .append(Tweens::scale(*obj, {0, 0, 0}, 0.3f));
}
