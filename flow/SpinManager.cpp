#include "flow/SpinManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/GoldManager.h"
#include "flow/GameController.h"
#include "game/Wiring.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Tweens.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/widgets/Text.h"
#include "presentation/SoundManager.h"
#include "services/AdService.h"
#include "services/RemoteSettings.h"
#include "ui/GameButtonManager.h"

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

// Clockwise from the top the wheel reads x1 x2 x3 x4 x5 x2 x3 x4 x5. Neighbours never pay the same; where
// x2 meets x1, x2 is checked first and wins.
struct SpinSegmentTable {
    static constexpr SpinManager::Segment segments[] = {
        {&SpinManager::collider2x_, &SpinManager::col2x_, 2, 1, RemoteKey::wheel2},
        {&SpinManager::collider1x_, &SpinManager::col1x_, 1, 0, RemoteKey::wheel1},
        {&SpinManager::collider2xNew_, &SpinManager::col2xNew_, 2, 5, RemoteKey::wheel6},
        {&SpinManager::collider3x_, &SpinManager::col3x_, 3, 2, RemoteKey::wheel3},
        {&SpinManager::collider300_, &SpinManager::col300_, 3, 6, RemoteKey::wheel7},
        {&SpinManager::collider400_, &SpinManager::col400_, 4, 3, RemoteKey::wheel4},
        {&SpinManager::collider500_, &SpinManager::col500_, 5, 4, RemoteKey::wheel5},
        {&SpinManager::collider4x_, &SpinManager::col4x_, 4, 7, RemoteKey::wheel8},
        {&SpinManager::collider5x_, &SpinManager::col5x_, 5, 8, RemoteKey::wheel9},
    };
};

namespace {
constexpr std::span<const SpinManager::Segment> wheelSegments = SpinSegmentTable::segments;

// Each place's setting is wheel1 + its place, with the table's multiplier as its default.
constexpr bool settingsMatchPlaces() {
    for (const SpinManager::Segment& s : wheelSegments) {
        if (static_cast<int>(s.setting) != static_cast<int>(RemoteKey::wheel1) + s.wheelPosition)
            return false;
        if (settingOf(s.setting).builtInDefault != s.multiplier) return false;
    }
    return true;
}
static_assert(settingsMatchPlaces(), "wheelSegments: a place's setting and default follow the table");

}  // namespace

std::span<const SpinManager::Segment> SpinManager::segments() {
    return wheelSegments;
}

void SpinManager::setParts(Parts parts) {
    parts_ = std::move(parts);
}

void SpinManager::wire(GoldManager* gold, AdService* ads, SoundManager* sounds, GameButtonManager* buttons) {
    gold_ = gold;
    ads_ = ads;
    sounds_ = sounds;
    buttons_ = buttons;
}

void SpinManager::awake() {
    lastCheck_ = engine().clock().now();
    speed_ = 10;
    if (parts_.claimText) claimLabel_ = parts_.claimText->getComponent<Text>();
}

void SpinManager::onEnable() {
    movable_ = true;
    rebuildColliderLists();
    readMultipliers();
    GoldManager& account = wired(gold_, "goldManager");
    earnVal_ = parts_.isFail ? account.getLevelFailEarn() : account.getLevelEndEarn();
    if (parts_.earnText) parts_.earnText->setText("+" + GameController::numberFormatter(earnVal_));
}

void SpinManager::rebuildColliderLists() {
    for (const Segment& s : segments()) collect(this->*s.objects, this->*s.colliders);
}

void SpinManager::readMultipliers() {
    multipliers_.clear();
    for (const Segment& s : segments()) {
        multipliers_.push_back(RemoteSettings::getData(engine(), s.setting));
        const size_t index = multipliers_.size() - 1;
        if (index < parts_.segmentLabels.size() && parts_.segmentLabels[index])
            parts_.segmentLabels[index]->setText("x" + std::to_string(multipliers_.back()));
    }
}

int32_t SpinManager::multiplierOf(const Segment& s) const {
    const auto index = static_cast<size_t>(&s - segments().data());
    return index < multipliers_.size() ? multipliers_[index] : s.multiplier;
}

void SpinManager::update() {
    if (!movable_) return;
    turn();
    checkCollider(true);
}

// Clockwise about the spinner's own axis. The angle is kept within one turn so that a wheel left turning
// for hours keeps its precision.
void SpinManager::turn() {
    Transform& t = wired(parts_.spinner, "spinner").transform();
    float angle = t.localRotation() - 45.0f * speed_ * engine().time().deltaTime();
    t.setLocalRotation(std::fmod(angle, 360.0f));
}

const SpinManager::Segment* SpinManager::segmentUnderMarker() const {
    Collider2D::Bounds marker = wired(parts_.marker, "ownCollider").bounds();
    for (const Segment& s : segments())
        for (const BoxCollider2D* box : this->*s.colliders)
            if (touches(box->bounds(), marker)) return &s;
    return nullptr;
}

int32_t SpinManager::amountUnderMarker() const {
    const Segment* s = segmentUnderMarker();
    return s ? rewardTimes(earnVal_, multiplierOf(*s)) : gapAmount;
}

int32_t SpinManager::checkCollider(bool withControl) {
    DateTime now = engine().clock().now();
    if (withControl && now.secondsSince(lastCheck_) <= checkInterval) return gapAmount;
    lastCheck_ = now;
    const Segment* s = segmentUnderMarker();
    if (!s) return gapAmount;  // the claim text keeps what it showed
    int32_t amount = rewardTimes(earnVal_, multiplierOf(*s));
    if (claimLabel_) claimLabel_->setText(GameController::numberFormatter(amount));
    modifyGold(amount);
    return amount;
}

void SpinManager::modifyGold(int32_t val) {
    (void)val;  // the amount is on the claim text already
    setActiveIfWired(parts_.boosterText, false);
    setActiveIfWired(parts_.goldIcon, true);
    setActiveIfWired(parts_.claimText, true);
}

void SpinManager::claim() {
    int32_t value = checkCollider(false);
    Log::debug("CLAIMED! " + std::to_string(value));
    AdService& adManager = wired(ads_, "admostManager");
    if (!adManager.isRewardedReady()) {
        Log::debug("NOT READY!");
        appearAndDisappear(parts_.nofillAlert, 0.7f);
        return;
    }
    Log::debug("READY!");
    movable_ = false;
    // The panel's controls are blocked from the press on: the ad is asked for 0.4 s later, and a no-thanks
    // or a second claim in between would pay twice.
    setActiveIfWired(protector(), true);
    waitAndStartTrigger(checkCollider(false));
    if (sounds_) sounds_->stopWheel();
}

void SpinManager::waitAndStartTrigger(int32_t val) {
    startRoutine(waitAndStartProcess(val));
}

GameObject* SpinManager::protector() const {
    if (!buttons_) return nullptr;
    return parts_.isFail ? buttons_->parts().failButtonProtector : buttons_->parts().victoryButtonProtector;
}

Routine SpinManager::waitAndStartProcess(int32_t val) {
    co_await Wait(0.4f);
    AdService& adManager = wired(ads_, "admostManager");
    spinReward_ = val;
    setActiveIfWired(protector(), true);
    // The panel pays what was under the marker when its ad has paid.
    Ref<GameButtonManager> panels(buttons_);
    if (parts_.isFail)
        adManager.showRewarded(
            AdService::REWARD_TYPE_SPINNER_FAIL,
            [panels, val] {
                if (panels) panels->failClaimAfterAds(val);
            },
            GameButtonManager::whenNoReward(buttons_));
    else
        adManager.showRewarded(
            AdService::REWARD_TYPE_SPINNER_VICTORY,
            [panels, val] {
                if (panels) panels->victoryClaimAfterAds(val);
            },
            GameButtonManager::whenNoReward(buttons_));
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
