/*
 * Starts the ad network, applies the player's consent and keeps a banner, an interstitial and a
 * rewarded ad going. init() leads through sdkInitialized to onSdkInitialized, and from there to
 * initAds, or to the consent question when an answer is still needed. Then the network's events
 * drive the work: a failed full-screen load schedules a retry, a closed ad loads the next. The
 * handlers are registered with this object as owner, so a repeated start replaces them and
 * onDestroy can remove them. A rewarded ad's two callbacks are held from the show until its events
 * settle them.
 */
#include "services/AdService.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "game/PlayerSettings.h"
#include "game/Prefs.h"
#include "platform/ads/AdNetwork.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"
#include "services/AnalyticsEvent.h"
#include "services/DeploymentSettings.h"

namespace {
// Drops the owner's earlier subscription first, so a repeated start leaves one.
template <class Event, class Handler>
void resubscribe(Event& event, const void* owner, Handler handler) {
    event.unsubscribe(owner);  // nothing to remove on the first start
    event.subscribe(owner, std::move(handler));
}
}  // namespace

// ---- what the manager stands on --------------------------------------------------------------------------

AdNetwork* AdService::network() const {
    return engine().services().ads;
}

int32_t AdService::savedLevel() const {
    return permData_ ? permData_->savedLevel() : 0;
}

void AdService::wire(PlayerSettings* data, const DeploymentSettings* deployment) {
    permData_ = data;
    deployment_ = deployment;
}

// ---- start-up and consent --------------------------------------------------------------------------------

void AdService::init(std::function<void()> askConsent) {
    // Kept for onSdkInitialized, which calls it when consent is needed and not yet answered. The
    // unit ids, the handler and the key are all set before initializeSdk(), since the start-up
    // that follows its event uses them.
    askConsent_ = std::move(askConsent);
    Log::debug("ADS INITING..");
    AdNetwork* net = network();
    if (!net) {
        Log::write("*** no ad network in this run");
        return;
    }
    const DeploymentSettings* settings = deployment_;
    if (settings) {
        interstitialUnitId_ = settings->interstitialAdUnitId;
        bannerUnitId_ = settings->bannerAdUnitId;
        rewardedUnitId_ = settings->rewardedAdUnitId;
    }
    // Replaced rather than added: a second start after the consent answer must not run the start-up twice.
    net->sdkInitialized.unsubscribe(this);
    net->sdkInitialized.subscribe(this, [this](const SdkConfiguration& config) { onSdkInitialized(config); });
    if (settings) net->setSdkKey(settings->adSdkKey);
    net->initializeSdk();
}

// State 2 and unknown states go straight to initAds. State 1 does so only when an answer is
// stored, meaning any value but 0; missing player data counts as no answer. Otherwise no ad is
// loaded until a later start finds one.
void AdService::onSdkInitialized(const SdkConfiguration& config) {
    if (config.consentDialogState == 2) {
        Log::debug("***Gdpr not applied");
        initAds();
    } else if (config.consentDialogState == 1) {
        Log::debug("***Gdpr Applies");
        PlayerSettings* data = permData_;
        if (data && data->consent() != 0) {
            Log::debug("***Gdpr Applies and consent already shown once");
            initAds();
        } else {
            // Ads wait for the answer: the consent panel stores it and starts the network again.
            Log::debug("***Gdpr Applies and consent shown");
            if (askConsent_) askConsent_();
        }
    } else {
        Log::debug("***Gdpr unknown");
        initAds();
    }
    subscribeRevenue();
}

void AdService::subscribeRevenue() {
    // Dereferenced without a check, so a network must exist. The start-up comes here from the
    // network's own event, which proves there is one.
    AdNetwork& net = *network();
    for (auto* event : {&net.rewarded.revenuePaid, &net.banner.revenuePaid, &net.interstitial.revenuePaid})
        resubscribe(*event, this, [this](const std::string&, const AdInfo& info) { onAdRevenuePaid(info); });
}

void AdService::initAds() {
    AdNetwork& net = *network();
    PlayerSettings* data = permData_;
    int32_t consent = data ? data->consent() : 0;
    Log::debug("***CONSENT :" + std::to_string(consent));
    // The flags are set before startAds, so the first loads already run under them. 2 is a refusal
    // and 1 an acceptance; with any other value both flags are left as the network has them.
    if (consent == 2) {
        Log::debug("***GDPR not accepted");
        net.setHasUserConsent(false);
        net.setDoNotSell(true);
    } else if (consent == 1) {
        Log::debug("***GDPR accepted");
        net.setHasUserConsent(true);
        net.setDoNotSell(false);
    } else {
        Log::debug("***Not a GDPR case");
    }
    startAds();
}

void AdService::startAds() {
    requestBanner();
    initializeInterstitialAds();
    initializeRewardedAds();
}

void AdService::requestBanner() {
    initializeBannerAds();
}

void AdService::initializeBannerAds() {
    AdNetwork& net = *network();
    resubscribe(net.banner.loaded, this,
                [](const std::string&, const AdInfo&) { Log::debug("***BANNER LOADED!"); });
    resubscribe(net.banner.loadFailed, this,
                [](const std::string&, const AdError&) { Log::debug("***BANNER LOAD FAILED!"); });
    net.createBanner(bannerUnitId_);
}

void AdService::initializeInterstitialAds() {
    // Handlers come first and the load last, so even a load that answers at once is heard. A
    // closed ad and one that failed to display both lead to the next load.
    AdNetwork::UnitEvents& e = network()->interstitial;
    resubscribe(e.loaded, this, [this](const std::string&, const AdInfo&) { onInterstitialLoaded(); });
    resubscribe(e.loadFailed, this,
                [this](const std::string&, const AdError&) { onInterstitialLoadFailed(); });
    resubscribe(e.displayed, this, [this](const std::string&, const AdInfo&) { onInterstitialDisplayed(); });
    resubscribe(e.clicked, this,
                [](const std::string&, const AdInfo&) { Log::debug("***INTERSTITIAL CLICKED!"); });
    resubscribe(e.hidden, this, [this](const std::string&, const AdInfo&) { onInterstitialHidden(); });
    resubscribe(e.displayFailed, this,
                [this](const std::string&, const AdError&, const AdInfo&) { onInterstitialDisplayFailed(); });
    loadInterstitial();
}

void AdService::initializeRewardedAds() {
    AdNetwork::UnitEvents& e = network()->rewarded;
    resubscribe(e.loaded, this, [this](const std::string&, const AdInfo&) { onRewardedLoaded(); });
    resubscribe(e.loadFailed, this, [this](const std::string&, const AdError&) { onRewardedLoadFailed(); });
    resubscribe(e.displayed, this,
                [](const std::string&, const AdInfo&) { Log::debug("***REWARDED DISPLAYED!"); });
    resubscribe(e.clicked, this,
                [](const std::string&, const AdInfo&) { Log::debug("***REWARDED CLICKED!"); });
    resubscribe(e.hidden, this, [this](const std::string&, const AdInfo&) { onRewardedHidden(); });
    resubscribe(e.displayFailed, this,
                [this](const std::string&, const AdError&, const AdInfo&) { onRewardedDisplayFailed(); });
    resubscribe(e.receivedReward, this, [this](const std::string&, const AdInfo&) { onRewardedReceived(); });
    loadRewardedAd();
}

void AdService::onDisable() {
    // Clears the counts of waits under way but not the failure counts, so the retry delay carries
    // on from where it was.
    interstitialRetries_ = 0;
    rewardedRetries_ = 0;
}

void AdService::onDestroy() {
    AdNetwork* net = network();
    if (!net) return;
    // The handlers hold this object, so any left behind would be called on a destroyed one.
    // loadFailed and displayFailed stand apart because their handlers take other parameters, which
    // keeps them out of the common list.
    net->sdkInitialized.unsubscribe(this);
    for (AdNetwork::UnitEvents* e : {&net->banner, &net->interstitial, &net->rewarded}) {
        for (auto* event :
             {&e->loaded, &e->displayed, &e->clicked, &e->hidden, &e->receivedReward, &e->revenuePaid})
            event->unsubscribe(this);
        e->loadFailed.unsubscribe(this);
        e->displayFailed.unsubscribe(this);
    }
}

// ---- banner ----------------------------------------------------------------------------------------------

void AdService::showBanner() {
    if (AdNetwork* net = network()) net->showBanner(bannerUnitId_);
    Log::debug("***BANNER SHOWN");
}

void AdService::hideBanner() {
    if (AdNetwork* net = network()) net->hideBanner(bannerUnitId_);
    Log::debug("***BANNER HIDDEN");
}

// ---- loading and retrying --------------------------------------------------------------------------------

double AdService::retryDelaySeconds(int32_t failures) {
    // Doubles with each failure in a row and stops growing at six: 1 failure gives 2 seconds, 2
    // give 4, 3 give 8, and 6 or more give 64.
    return std::ldexp(1.0, std::clamp(failures, 0, 6));
}

void AdService::loadInterstitial() {
    if (AdNetwork* net = network()) net->loadInterstitial(interstitialUnitId_);
}

void AdService::loadRewardedAd() {
    if (AdNetwork* net = network()) net->loadRewardedAd(rewardedUnitId_);
}

Routine AdService::retryLoad(double seconds, bool interstitial) {
    // The count raised by the failure handler comes down after the wait and before the load is
    // asked for; a further failure raises it again and starts a new wait.
    co_await Wait(static_cast<float>(seconds));
    if (interstitial) {
        --interstitialRetries_;
        loadInterstitial();
    } else {
        --rewardedRetries_;
        loadRewardedAd();
    }
}

void AdService::onInterstitialLoaded() {
    interstitialFailures_ = 0;
    Log::debug("***INTERSTITIAL LOADED!");
}

void AdService::onInterstitialLoadFailed() {
    // Counted before the delay is worked out, so the first failure after a successful load waits 2
    // seconds, not 1. The count stops at the largest value because raising it further would
    // overflow a signed integer.
    interstitialFailures_ = interstitialFailures_ < std::numeric_limits<int32_t>::max()
                                ? interstitialFailures_ + 1
                                : interstitialFailures_;
    ++interstitialRetries_;
    startRoutine(retryLoad(retryDelaySeconds(interstitialFailures_), true));
    Log::debug("***INTERSTITIAL FAILED!!");
}

void AdService::onRewardedLoaded() {
    rewardedFailures_ = 0;
    Log::debug("***REWARDED LOADED!");
}

void AdService::onRewardedLoadFailed() {
    // The rewarded ad has its own counts, so its failures do not lengthen the interstitial's
    // delay.
    rewardedFailures_ =
        rewardedFailures_ < std::numeric_limits<int32_t>::max() ? rewardedFailures_ + 1 : rewardedFailures_;
    ++rewardedRetries_;
    startRoutine(retryLoad(retryDelaySeconds(rewardedFailures_), false));
    Log::debug("******REWARDED FAILED!");
}

// ---- interstitials ---------------------------------------------------------------------------------------

bool AdService::isInterstitialReady() const {
    AdNetwork* net = network();
    return net && net->isInterstitialReady(interstitialUnitId_);
}

bool AdService::isRewardedReady() const {
    AdNetwork* net = network();
    return net && net->isRewardedAdReady(rewardedUnitId_);
}

// Since the last interstitial; a clock never set counts from the start of the previous day, so the first
// interstitial of a run is never held back by it.
double AdService::secondsSinceInterstitial() const {
    PlayerSettings* data = permData_;
    DateTime now = engine().clock().now();
    if (data && data->hasInterstitialTime()) return now.secondsSince(data->interstitialTime());
    // At 10:00 this gives 34 hours, 122400 seconds, and at midnight still 24 hours.
    DateTime today = DateTime::fromFields(now.year(), now.month(), now.day(), 0, 0, 0);
    return now.secondsSince(today.plusSeconds(-24 * 3600.0));
}

// Needs player data, a saved level of at least startAdLevel, a loaded ad and enough time since the
// last one. With a start level of 5 and a frequency of 60, level 5 after 60 seconds passes; level
// 4 or 59 seconds does not. The result says whether the show was asked for, not that the ad
// reached the screen.
bool AdService::showInterstitialWithCheck() {
    PlayerSettings* data = permData_;
    bool shown = false;
    if (data && data->savedLevel() >= data->startAdLevel() && isInterstitialReady() &&
        secondsSinceInterstitial() >= data->adFrequencySeconds()) {
        // The clock restarts before the show, so the frequency check can hold back a second call
        // even before the displayed event arrives and sets it again.
        data->setInterstitialTime();
        showInterstitial();
        shown = true;
    } else {
        Log::debug("**** NOT SHOWN! ");
    }
    if (!isInterstitialReady()) loadInterstitial();
    return shown;
}

void AdService::showInterstitialWithCheckWithDelay() {
    // Returns at once; the checks run after the delay, against the state at that time, and their
    // result goes unused.
    startRoutine(showAfterRealDelay(0.7f));
}

Routine AdService::showAfterRealDelay(float seconds) {
    co_await WaitRealtime(seconds);
    showInterstitialWithCheck();
}

// Leaves out the level and frequency checks, so a direct call shows whatever is loaded.
void AdService::showInterstitial() {
    if (isInterstitialReady()) network()->showInterstitial(interstitialUnitId_);
    if (!isInterstitialReady()) loadInterstitial();
}

void AdService::onInterstitialDisplayed() {
    // Clock and counter come before the listeners: one that throws is logged and costs the
    // analytics event, but not these.
    if (PlayerSettings* data = permData_) data->setInterstitialTime();
    addToCounter(PrefKey::intcomp);
    try {
        interstitialShown.emit();
        logAnalyticsEvent(engine().services().analytics, "interstitial_shown");
    } catch (const std::exception& e) {
        Log::write(std::string("***Level Log Err:") + e.what());
    }
}

void AdService::onInterstitialHidden() {
    loadInterstitial();
}

void AdService::onInterstitialDisplayFailed() {
    loadInterstitial();
}

// ---- rewarded ads ----------------------------------------------------------------------------------------

void AdService::showRewarded(int32_t reward, std::function<void()> onReward,
                             std::function<void(NoReward)> onNoReward) {
    currentRequest_ = reward;
    if (isRewardedReady()) {
        try {
            logAnalyticsEvent(engine().services().analytics,
                              "rewarded_level_" + std::to_string(savedLevel()));
        } catch (const std::exception& e) {
            // The report is not worth the ad.
            Log::write(std::string("*** rewarded_level event not reported: ") + e.what());
        }
        onReward_ = std::move(onReward);  // a loaded ad means none is on screen to be paid
        onNoReward_ = std::move(onNoReward);
        // Both callbacks are stored before the show, so they are there whichever event comes
        // first. When no ad is loaded they are not stored: the asker hears notLoaded at once and a
        // load starts.
        network()->showRewardedAd(rewardedUnitId_);
        return;
    }
    // No ad follows, so no close will tell the asker.
    if (onNoReward) onNoReward(NoReward::notLoaded);
    loadRewardedAd();
}

// Payment comes last; exceptions from the listeners, the counter and the reports are caught on the
// way, so that they can't cost the player the reward. The callback is taken out of onReward_
// before it is called, so a second event for the same ad finds nothing to pay.
void AdService::onRewardedReceived() {
    rewardReceived_ = true;
    Log::debug("******Rewarded received!");
    // A rewarded ad also restarts the interstitial clock, so an interstitial shown with the check
    // does not follow right after it.
    if (PlayerSettings* data = permData_) data->setInterstitialTime();
    try {
        rewardEarned.emit();
    } catch (const std::exception& e) {
        Log::write(std::string("***Level Log Err:") + e.what());
    }
    addToCounter(PrefKey::rewardedcomp);
    try {
        logAnalyticsEvent(engine().services().analytics, "rwd_completed");
        logAnalyticsEvent(engine().services().analytics, "rwd_lvl_completed_" + std::to_string(savedLevel()));
    } catch (const std::exception& e) {
        Log::write(std::string("***Level Log Err:") + e.what());
    }
    Log::debug("***COMPLETED! " + std::to_string(currentRequest_));
    // Once per ad: the asker pays its own reward.
    if (auto paid = std::exchange(onReward_, nullptr)) paid();
}

void AdService::onRewardedHidden() {
    Log::debug("******Rewarded Exited! ");
    onReward_ = nullptr;  // a closed ad pays nothing any more
    // An asker's callback that throws is logged, so the next ad is still loaded below.
    try {
        if (rewardReceived_) {
            Log::debug("***Odul alindi ve kapandi");
            onNoReward_ = nullptr;
        } else {
            Log::debug("***Odul alinmadan kapandi");
            noReward(NoReward::closedEarly);
        }
    } catch (const std::exception& e) {
        Log::write(std::string("*** rewarded close: ") + e.what());
    }
    loadRewardedAd();
}

void AdService::onRewardedDisplayFailed() {
    Log::debug("******Rewarded OnRewardedAdFailedToDisplayEvent!");
    onReward_ = nullptr;
    // As after a close without reward: nothing will pay.
    noReward(NoReward::failedToShow);
    loadRewardedAd();
}

// Emptied before the call, so the asker is told at most once and may ask for a new ad from inside
// the callback without its new callback being wiped.
void AdService::noReward(NoReward why) {
    if (auto told = std::exchange(onNoReward_, nullptr)) told(why);
}

// ---- counters and revenue --------------------------------------------------------------------------------

void AdService::addToCounter(PrefKey key) {
    try {
        Prefs prefs = Prefs::of(engine());
        // A missing key counts as 0, and the count stays at the largest value instead of
        // overflowing. A failure is logged and goes no further, so it does not stop the ad event
        // that called this.
        int32_t count = prefs.getInt(key, 0);
        prefs.setInt(key, count < std::numeric_limits<int32_t>::max() ? count + 1 : count);
    } catch (const std::exception& e) {
        Log::write(std::string("***Level Log Err:") + e.what());
    }
}

int32_t AdService::getIntComp() const {
    return Prefs::of(engine()).getInt(PrefKey::intcomp, 0);
}

int32_t AdService::getRewardedComp() const {
    return Prefs::of(engine()).getInt(PrefKey::rewardedcomp, 0);
}

void AdService::resetPermanent() {
    // With the keys gone both getters read 0 again.
    Prefs prefs = Prefs::of(engine());
    prefs.remove(PrefKey::intcomp);
    prefs.remove(PrefKey::rewardedcomp);
}

// Reached by paid impressions of the three units. Without settings ad_platform is sent empty.
void AdService::onAdRevenuePaid(const AdInfo& info) {
    Log::debug("***REVENUE FIRED: " + info.adFormat);
    try {
        const DeploymentSettings* settings = deployment_;
        logAnalyticsEvent(engine().services().analytics, "ad_impression",
                          {{"ad_platform", settings ? settings->adPlatform : ""},
                           {"ad_source", info.networkName},
                           {"ad_unit_name", info.adUnitIdentifier},
                           {"ad_format", info.adFormat},
                           {"value", info.revenue},
                           {"currency", "USD"}});
    } catch (const std::exception& e) {
        // Revenue reporting never stops the ad flow.
        Log::write(std::string("*** ad_impression event not reported: ") + e.what());
    }
}
