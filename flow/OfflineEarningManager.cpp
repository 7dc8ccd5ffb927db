/*
 * Decides at start-up whether gold for time away is due, shows it on a panel and pays it out when
 * claimed. The start-up job reads the remote switch and period into fields first, because the
 * check that follows relies on both. A normal claim pays at once, while the ad claim pays from the
 * callback handed to the ad service. Both routes end in the same payment step, which closes the
 * panel.
 */
#include "flow/OfflineEarningManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "economy/GoldManager.h"
#include "economy/Payout.h"
#include "game/NumberText.h"
#include "game/PlayerSettings.h"
#include "game/Wiring.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/widgets/Text.h"
#include "services/AdService.h"
#include "services/GameTelemetry.h"
#include "services/RemoteSettings.h"
#include "ui/GameButtonManager.h"

namespace {

int32_t giftOf(int32_t value, int32_t factor) {
    // The product is formed in 64 bits and then clamped, so 2,000,000,000 x 2 gives 2,147,483,647
    // instead of overflowing.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} * factor, INT32_MIN, INT32_MAX));
}

}  // namespace

void OfflineEarningManager::startupJobs() {
    try {
        offersOn_ = RemoteSettings::getData(engine(), RemoteKey::offlineearningson) == 1;
        periodMinutes_ = RemoteSettings::getData(engine(), RemoteKey::offlineearningsminutes);
        Log::debug("offlineearningson-> " + std::string(offersOn_ ? "True" : "False"));
        Log::debug("offlineearningsminutes-> " + std::to_string(periodMinutes_));
        checkOfflineEarnings();
    } catch (const std::exception& e) {
        Log::write(std::string("*** offline earnings: ") + e.what());
    }
}

int32_t OfflineEarningManager::elapsedSeconds(const DateTime& stamp, const DateTime& now) {
    double seconds = now.secondsSince(stamp);
    // nearbyint rounds halves to even in the default rounding mode.
    double rounded = std::nearbyint(seconds);
    // The range is tested while the value is still a double, since converting one that does not
    // fit is undefined. The 0 returned counts as no time away.
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(rounded);
}

void OfflineEarningManager::checkOfflineEarnings() {
    if (!offersOn_) return;
    recomputeAmount();
    PlayerSettings& data = wired(data_, "permData");
    std::optional<DateTime> stamp;
    if (data.lastOfflineEarningTime()) stamp = DateTime::parse(*data.lastOfflineEarningTime());
    if (!stamp) {
        Log::debug("LAST OFFLINE EARNING KAYIT YOK!");
        setLastOfflineEarningTime();
        return;
    }
    // The period must be exceeded, not just reached: with 60 minutes, 3600 seconds makes no offer
    // and 3601 does. The early return leaves the stamp alone, so waiting time keeps adding up
    // across starts.
    int32_t elapsed = elapsedSeconds(*stamp, engine().clock().now());
    // In 64 bits: a period of millions of minutes means "not for ages", not a wrapped negative one.
    if (int64_t{elapsed} <= int64_t{periodMinutes_} * 60) return;
    if (parts_.amountText) parts_.amountText->setText(NumberText::shortForm(amount_));
    wired(parts_.panel, "offlineEarningPanel").setActive(true);
    setLastOfflineEarningTime();
}

// A standard exception while saving is logged and goes no further, so a panel already shown stays
// up.
void OfflineEarningManager::setLastOfflineEarningTime() {
    try {
        wired(data_, "permData").saveLastOfflineEarningTime(engine().clock().now().format());
    } catch (const std::exception& e) {
        Log::write(std::string("startCountdown Error: ") + e.what());
    }
}

int32_t OfflineEarningManager::victoryReward() {
    return wired(gold_, "goldManager").getLevelEndEarn();
}

void OfflineEarningManager::recomputeAmount() {
    amount_ = giftOf(victoryReward(), RemoteSettings::getData(engine(), RemoteKey::offlinemult));
}

void OfflineEarningManager::closeOfflineEarningPanel() {
    if (parts_.panel) parts_.panel->setActive(false);
}

void OfflineEarningManager::claimOfflineEarningNormal() {
    // The claim pays the reward and multiplier as they stand now, which can differ from the figure
    // shown when the panel opened.
    recomputeAmount();
    GameTelemetry::logEvent(engine().services().analytics, "offlinerwd_normal");
    pay(amount_);
}

void OfflineEarningManager::claimOfflineEarningAd() {
    AdService& ads = wired(ads_, "admostManager");
    if (ads.isRewardedReady())
        GameTelemetry::logEvent(engine().services().analytics, "rewarded_offlinerwd_double");
    // The reward arrives later, so the callback holds a Ref and tests it before use.
    Ref<OfflineEarningManager> self(this);
    ads.showRewarded(
        AdService::REWARD_TYPE_DOUBLEREWARDOFFLINEEARNINGS,
        [self] {
            if (self) self->claimOfflineEarningAfterAd();
        },
        GameButtonManager::whenNoReward(buttons_));
}

void OfflineEarningManager::claimOfflineEarningAfterAd() {
    recomputeAmount();
    // The ad multiplier applies to the victory reward itself, not to the normal gift: 500 x 4 pays
    // 2000.
    pay(giftOf(victoryReward(), RemoteSettings::getData(engine(), RemoteKey::offlineadmult)));
}

void OfflineEarningManager::pay(int32_t amount) {
    closeOfflineEarningPanel();
    wired(payout_, "payout").pay(Reward{RewardKind::offlineGold, amount});
    if (buttons_) buttons_->refreshCharacterButtons();
}
