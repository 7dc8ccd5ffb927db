/*
 * Runs the ads as a chain of network events. init() copies the unit ids and starts the SDK; its
 * answer leads through the consent check to startAds(), which subscribes the handlers of each
 * format and asks for the first ads. From then on the events keep the chain going: a closed or
 * failed show asks for the next ad, and a failed load waits in a routine and tries again. PermData
 * holds the consent answer, the level and the interstitial clock that the frequency rule reads. A
 * rewarded ad carries its asker's callback in onReward_ from the show until the reward, the close
 * or a failed display empties it.
 */
#include "flow/AdmostManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "flow/GlobalManager.h"
#include "game/PermData.h"
#include "game/Prefs.h"
#include "platform/ads/AdNetwork.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"
#include "services/DeploymentSettings.h"
#include "flow/EventController.h"
#include "ui/GameButtonManager.h"

namespace {
// Drops the owner's earlier subscription first, so a repeated start leaves one.
template <class Event, class Handler>
void resubscribe(Event& event, const void* owner, Handler handler) {
    // The owner is the key, so an object holds one handler per event through this helper: a second
    // one for the same event would replace the first.
    event.unsubscribe(owner);  // nothing to remove on the first start
    event.subscribe(owner, std::move(handler));
}
}  // namespace

// ---- what the manager stands on --------------------------------------------------------------------------

AdNetwork* AdmostManager::network() const {
    // Null in a run without ads. Code reached from the network's own events uses the result
    // unchecked; entry points that can run without a network test it first.
    return engine().services().ads;
}

// Null until the controller is handed over, or when it has no PermData; callers then fall back to
// level 0, no consent answer and no interstitial.
PermData* AdmostManager::permData() const {
    GlobalManager* gm = controller;
    return gm ? gm->permData : nullptr;
}

GameButtonManager* AdmostManager::buttons() const {
    GlobalManager* gm = controller;
    return gm ? gm->gameButtonManager : nullptr;
}

// Level 0 stands in when there is no PermData, so the analytics event names still get a number.
int32_t AdmostManager::savedLevel() const {
    PermData* data = permData();
    return data ? data->savedLevel : 0;
}

// ---- start-up and consent --------------------------------------------------------------------------------

void AdmostManager::init() {
    Log::debug("ADS INITING..");
    AdNetwork* net = network();
    // Returning here leaves the SDK event unsubscribed, so the start-up steps, which use network()
    // unchecked, are not reached from it.
    if (!net) {
        Log::write("*** no ad network in this run");
        return;
    }
    // The ids must be in place before the SDK answers, because the first load requests use them.
    // Without deployment settings the id fields keep their present values and no key is set, but
    // the SDK is still started.
    const DeploymentSettings* settings = deployment;
    if (settings) {
        interstitialAdUnitId = settings->interstitialAdUnitId;
        bannerAdUnitId = settings->bannerAdUnitId;
        adUnitIdRewarded = settings->rewardedAdUnitId;
    }
    // Replaced rather than added: a second start after the consent answer must not run the start-up twice.
    net->sdkInitialized.unsubscribe(this);
    // Subscribed before initializeSdk() so that the answer finds its handler.
    net->sdkInitialized.subscribe(this, [this](const SdkConfiguration& config) { onSdkInitialized(config); });
    if (settings) net->setSdkKey(settings->adSdkKey);
    net->initializeSdk();
}

void AdmostManager::onSdkInitialized(const SdkConfiguration& config) {
    // State 2 starts the ads at once, state 1 depends on the stored answer, and every other value
    // is treated like 2 apart from the log line.
    if (config.consentDialogState == 2) {
        Log::debug("***Gdpr not applied");
        initAds();
    } else if (config.consentDialogState == 1) {
        Log::debug("***Gdpr Applies");
        PermData* data = permData();
        // Zero means no answer yet. A refusal (2) passes this test just like an acceptance (1):
        // ads start either way, and initAds() tells the network which one it was.
        if (data && data->consent != 0) {
            Log::debug("***Gdpr Applies and consent already shown once");
            initAds();
        } else {
            // Ads wait for the answer: the consent panel stores it and starts the network again.
            Log::debug("***Gdpr Applies and consent shown");
            if (GameButtonManager* b = buttons()) b->consentShow();
        }
    } else {
        Log::debug("***Gdpr unknown");
        initAds();
    }
    // Reached from all branches, even while the consent panel is still open. The restart after the
    // answer comes through here again, and resubscribing keeps each payment reported once.
    subscribeRevenue();
}

void AdmostManager::subscribeRevenue() {
    AdNetwork& net = *network();
    // The three events share one type and one handler; the format and unit reported are taken from
    // the AdInfo, so the handler need not know which event fired.
    for (auto* event : {&net.rewarded.revenuePaid, &net.banner.revenuePaid, &net.interstitial.revenuePaid})
        resubscribe(*event, this,
                    [this](const std::string&, const AdInfo& info) { OnAdRevenuePaidEvent(info); });
}

void AdmostManager::initAds() {
    AdNetwork& net = *network();
    PermData* data = permData();
    int32_t consent = data ? data->consent : 0;
    Log::debug("***CONSENT :" + std::to_string(consent));
    // The two flags move in opposite directions: a refusal gives consent false and do-not-sell
    // true, an acceptance the reverse. With no stored answer neither is touched, and the network
    // keeps its own setting.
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
    // Comes after the flags so that the first ad requests already go out under the player's
    // choice.
    startAds();
}

void AdmostManager::startAds() {
    RequestBanner();
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

void AdmostManager::RequestBanner() {
    InitializeBannerAds();
}

void AdmostManager::InitializeBannerAds() {
    AdNetwork& net = *network();
    resubscribe(net.banner.loaded, this,
                [](const std::string&, const AdInfo&) { Log::debug("***BANNER LOADED!"); });
    // A failed banner load is just logged; the timed retries below serve interstitials and
    // rewarded ads.
    resubscribe(net.banner.loadFailed, this,
                [](const std::string&, const AdError&) { Log::debug("***BANNER LOAD FAILED!"); });
    net.createBanner(bannerAdUnitId);
}

// Handlers go in before the first load so that its result is heard. Hidden and displayFailed ask
// for the next ad, loadFailed schedules a retry, and together they keep one interstitial in stock.
void AdmostManager::InitializeInterstitialAds() {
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
    LoadInterstitial();
}

// Same cycle as for interstitials, with one more event: receivedReward is separate from hidden,
// because closing the ad does not by itself earn anything.
void AdmostManager::InitializeRewardedAds() {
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
    LoadRewardedAd();
}

void AdmostManager::onDisable() {
    // The stopped routines can no longer count themselves down, so without this reset the
    // retry-pending queries would stay true. The failure counts are kept, so the next failed load
    // continues the longer waits.
    interstitialRetries_ = 0;
    rewardedRetries_ = 0;
}

void AdmostManager::onDestroy() {
    AdNetwork* net = network();
    if (!net) return;
    // The handlers capture this object, so one left behind would be called on a destroyed manager.
    net->sdkInitialized.unsubscribe(this);
    for (AdNetwork::UnitEvents* e : {&net->banner, &net->interstitial, &net->rewarded}) {
        for (auto* event :
             {&e->loaded, &e->displayed, &e->clicked, &e->hidden, &e->receivedReward, &e->revenuePaid})
            event->unsubscribe(this);
        // These two events pass an AdError and so have other types than the six in the list above;
        // they cannot share its loop.
        e->loadFailed.unsubscribe(this);
        e->displayFailed.unsubscribe(this);
    }
}

// ---- banner ----------------------------------------------------------------------------------------------

void AdmostManager::showBanner() {
    if (AdNetwork* net = network()) net->showBanner(bannerAdUnitId);
    Log::debug("***BANNER SHOWN");
}

void AdmostManager::hideBanner() {
    if (AdNetwork* net = network()) net->hideBanner(bannerAdUnitId);
    Log::debug("***BANNER HIDDEN");
}

// ---- loading and retrying --------------------------------------------------------------------------------

double AdmostManager::retryDelaySeconds(int32_t failures) {
    // ldexp(1.0, n) is 2 to the power n. One failure gives 2 s, three give 8 s, six or more give
    // 64 s; zero or a negative count gives 1 s.
    return std::ldexp(1.0, std::clamp(failures, 0, 6));
}

void AdmostManager::LoadInterstitial() {
    if (AdNetwork* net = network()) net->loadInterstitial(interstitialAdUnitId);
}

void AdmostManager::LoadRewardedAd() {
    if (AdNetwork* net = network()) net->loadRewardedAd(adUnitIdRewarded);
}

// The counters hold waits in progress, not attempts: each is raised where the routine is started
// and lowered when its wait ends, just before the load is requested.
Routine AdmostManager::retryLoad(double seconds, bool interstitial) {
    co_await Wait(static_cast<float>(seconds));
    if (interstitial) {
        --interstitialRetries_;
        LoadInterstitial();
    } else {
        --rewardedRetries_;
        LoadRewardedAd();
    }
}

void AdmostManager::onInterstitialLoaded() {
    // A success ends the run of failures, so the next failed load waits 2 s again. A retry already
    // waiting is not cancelled.
    retryAttempt = 0;
    Log::debug("***INTERSTITIAL LOADED!");
}

void AdmostManager::onInterstitialLoadFailed() {
    // Raised before the delay is worked out, so the first failure waits 2 s and not 1 s. At the
    // largest int32_t the count stays put, since one more would overflow.
    retryAttempt = retryAttempt < std::numeric_limits<int32_t>::max() ? retryAttempt + 1 : retryAttempt;
    ++interstitialRetries_;
    startRoutine(retryLoad(retryDelaySeconds(retryAttempt), true));
    Log::debug("***INTERSTITIAL FAILED!!");
}

void AdmostManager::onRewardedLoaded() {
    retryAttemptRewarded = 0;
    Log::debug("***REWARDED LOADED!");
}

void AdmostManager::onRewardedLoadFailed() {
    // Counted apart from the interstitials, so trouble with one format does not lengthen the waits
    // of the other.
    retryAttemptRewarded = retryAttemptRewarded < std::numeric_limits<int32_t>::max()
                               ? retryAttemptRewarded + 1
                               : retryAttemptRewarded;
    ++rewardedRetries_;
    startRoutine(retryLoad(retryDelaySeconds(retryAttemptRewarded), false));
    Log::debug("******REWARDED FAILED!");
}

// ---- interstitials ---------------------------------------------------------------------------------------

bool AdmostManager::isInterstitialReady() const {
    // No network reads as not ready, which lets callers use network() unchecked after a true
    // result.
    AdNetwork* net = network();
    return net && net->isInterstitialReady(interstitialAdUnitId);
}

bool AdmostManager::isRewardedReady() const {
    AdNetwork* net = network();
    return net && net->isRewardedAdReady(adUnitIdRewarded);
}

// Since the last interstitial; a clock never set counts from the start of the previous day, so the first
// interstitial of a run is never held back by it.
double AdmostManager::secondsSinceInterstitial() const {
    PermData* data = permData();
    DateTime now = engine().clock().now();
    if (data && data->isInterstitialInit) return now.secondsSince(data->interstitialTime);
    // Midnight today less 24 hours. At 10:00 an unset clock gives 86,400 + 36,000 = 122,400 s, and
    // just after midnight still 86,400 s.
    DateTime today = DateTime::fromFields(now.year(), now.month(), now.day(), 0, 0, 0);
    return now.secondsSince(today.plusSeconds(-24 * 3600.0));
}

bool AdmostManager::showInterstitialWithCheck() {
    PermData* data = permData();
    bool shown = false;
    // All four must hold: PermData present, the start level reached, an ad loaded, and the
    // interval passed. The bounds are inclusive: with adFreqInSec at 60, an ad 59 s ago blocks
    // this one and an ad 60 s ago does not.
    if (data && data->savedLevel >= data->startAdLevel && isInterstitialReady() &&
        secondsSinceInterstitial() >= data->adFreqInSec) {
        // Stamped when the show is requested; onInterstitialDisplayed() stamps again, so the
        // interval runs from the moment the ad really appears.
        data->setInterstitialTime();
        showInterstitial();
        shown = true;
    } else {
        Log::debug("**** NOT SHOWN! ");
    }
    // Also runs after a refusal, so a call that found no ad prepares one for a later call.
    if (!isInterstitialReady()) LoadInterstitial();
    return shown;
}

void AdmostManager::showInterstitialWithCheckWithDelay() {
    // The result of the check is dropped here, so this caller does not learn whether an ad was
    // shown.
    startRoutine(showAfterRealDelay(0.7f));
}

Routine AdmostManager::showAfterRealDelay(float seconds) {
    co_await WaitRealtime(seconds);
    // The rule is judged after the wait, with the level, clock and loaded ad of that moment.
    showInterstitialWithCheck();
}

void AdmostManager::showInterstitial() {
    // Applies neither the start level nor the interval; a direct call shows whatever is loaded.
    if (isInterstitialReady()) network()->showInterstitial(interstitialAdUnitId);
    if (!isInterstitialReady()) LoadInterstitial();
}

void AdmostManager::onInterstitialDisplayed() {
    if (PermData* data = permData()) data->setInterstitialTime();
    addToCounter(PrefKey::intcomp);
    // A failing report is logged here instead of passing up into the network's event. The clock
    // and the counter are already updated by then.
    try {
        GlobalManager* gm = controller;
        if (gm && gm->eventController) gm->eventController->trackInterstitialCompleted();
        EventController::logEvent(engine().services().analytics, "interstitial_shown");
    } catch (const std::exception& e) {
        Log::write(std::string("***Level Log Err:") + e.what());
    }
}

void AdmostManager::onInterstitialHidden() {
    LoadInterstitial();
}

void AdmostManager::onInterstitialDisplayFailed() {
    // The next load is requested at once and the failure count stays as it is: the waits are for
    // failed loads, not failed shows.
    LoadInterstitial();
}

// ---- rewarded ads ----------------------------------------------------------------------------------------

void AdmostManager::showRewarded(int32_t reward, std::function<void()> onReward) {
    currentRequest = reward;
    if (isRewardedReady()) {
        try {
            EventController::logEvent(engine().services().analytics,
                                      "rewarded_level_" + std::to_string(savedLevel()));
        } catch (const std::exception& e) {
            // The report is not worth the ad.
            Log::write(std::string("*** rewarded_level event not reported: ") + e.what());
        }
        // Stored before the show call so that the reward event finds it.
        onReward_ = std::move(onReward);  // a loaded ad means none is on screen to be paid
        network()->showRewardedAd(adUnitIdRewarded);
        return;
    }
    if (GameButtonManager* b = buttons()) b->showAdsNotReady();
    // No ad follows, so no close will lift what the asking panel blocked.
    liftProtectors();
    LoadRewardedAd();
}

void AdmostManager::onRewardedReceived() {
    // Set before anything else so that the close handler can tell an earned reward from an early
    // exit. Each report below catches its own exceptions, so a failed one does not cost the asker
    // its payment. The callback is taken out of onReward_ before it runs, so a second reward event
    // finds nothing to pay.
    rewardReceived = true;
    Log::debug("******Rewarded received!");
    // A rewarded ad restarts the interstitial interval too, so the frequency rule does not put an
    // interstitial right after it.
    if (PermData* data = permData()) data->setInterstitialTime();
    try {
        GlobalManager* gm = controller;
        if (gm && gm->eventController) gm->eventController->trackRewardedCompleted();
    } catch (const std::exception& e) {
        Log::write(std::string("***Level Log Err:") + e.what());
    }
    addToCounter(PrefKey::rewardedcomp);
    try {
        EventController::logEvent(engine().services().analytics, "rwd_completed");
        EventController::logEvent(engine().services().analytics,
                                  "rwd_lvl_completed_" + std::to_string(savedLevel()));
    } catch (const std::exception& e) {
        Log::write(std::string("***Level Log Err:") + e.what());
    }
    Log::debug("***COMPLETED! " + std::to_string(currentRequest));
    // Once per ad: the asker pays its own reward.
    if (auto paid = std::exchange(onReward_, nullptr)) paid();
}

void AdmostManager::onRewardedHidden() {
    Log::debug("******Rewarded Exited! ");
    onReward_ = nullptr;  // a closed ad pays nothing any more
    try {
        // The flag is read but not cleared here. After an earned reward the protectors stay as
        // they are; after an early exit they are lifted, so the player can choose again.
        if (rewardReceived) {
            Log::debug("***Odul alindi ve kapandi");
        } else {
            Log::debug("***Odul alinmadan kapandi");
            liftProtectors();
        }
    } catch (const std::exception& e) {
        Log::write(std::string("*** rewarded close: ") + e.what());
    }
    LoadRewardedAd();
}

void AdmostManager::onRewardedDisplayFailed() {
    Log::debug("******Rewarded OnRewardedAdFailedToDisplayEvent!");
    onReward_ = nullptr;
    // As after a close without reward: nothing will pay, so the asking panel is usable again.
    liftProtectors();
    LoadRewardedAd();
}

void AdmostManager::liftProtectors() {
    // Both protectors are lifted because the asking panel is not recorded here. Either may be
    // absent.
    GameButtonManager* b = buttons();
    if (!b) return;
    if (b->failButtonProtector) b->failButtonProtector->setActive(false);
    if (b->victoryButtonProtector) b->victoryButtonProtector->setActive(false);
}

// ---- counters and revenue --------------------------------------------------------------------------------

void AdmostManager::addToCounter(PrefKey key) {
    // A missing key counts as 0, so the first completed ad stores 1, and the count stops at the
    // largest int32_t. Storage errors are caught because the reward handler still has to pay after
    // this call.
    try {
        Prefs prefs = Prefs::of(engine());
        int32_t count = prefs.getInt(key, 0);
        prefs.setInt(key, count < std::numeric_limits<int32_t>::max() ? count + 1 : count);
    } catch (const std::exception& e) {
        Log::write(std::string("***Level Log Err:") + e.what());
    }
}

int32_t AdmostManager::getIntComp() const {
    return Prefs::of(engine()).getInt(PrefKey::intcomp, 0);
}

int32_t AdmostManager::getRewardedComp() const {
    return Prefs::of(engine()).getInt(PrefKey::rewardedcomp, 0);
}

void AdmostManager::resetPermanent() {
    // Clears just the two completed-ad counts, which then read as 0; the consent answer and the
    // interstitial clock are not touched.
    Prefs prefs = Prefs::of(engine());
    prefs.remove(PrefKey::intcomp);
    prefs.remove(PrefKey::rewardedcomp);
}

void AdmostManager::OnAdRevenuePaidEvent(const AdInfo& info) {
    Log::debug("***REVENUE FIRED: " + info.adFormat);
    try {
        // The settings supply the platform name alone, which is empty without them; the other ad
        // details come from the event. The revenue is passed on unconverted under the fixed
        // currency USD.
        const DeploymentSettings* settings = deployment;
        EventController::logEvent(engine().services().analytics, "ad_impression",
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
