#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "game/PrefKey.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class AdNetwork;
class DeploymentSettings;
class GameButtonManager;
class GlobalManager;
class PermData;
struct AdInfo;
struct SdkConfiguration;

// The one way the game uses the ad network: starts it under the player's consent, keeps the banner at the
// bottom centre, keeps one interstitial and one rewarded ad loaded (retrying failed loads after 2, 4, 8,
// 16, 32, 64 s, then every 64 s), shows interstitials under the frequency rule, shows rewarded ads for a
// reward kind and calls back whoever asked when its reward is earned, counts completed ads and reports every
// ad's revenue. What a reward pays is the asker's business: the kind only names the request in the logs.
// Unit ids and the SDK key come from the deployment settings at init and are never logged.
// Network events arrive on the main thread, at the start of a frame.
class AdmostManager : public Component {
  public:
    static constexpr int32_t REWARD_TYPE_MELEE = 1;
    static constexpr int32_t REWARD_TYPE_FIRE = 2;
    static constexpr int32_t REWARD_TYPE_SPINNER_FAIL = 3;
    static constexpr int32_t REWARD_TYPE_SPINNER_VICTORY = 4;
    static constexpr int32_t REWARD_TYPE_DOUBLEREWARDOFFLINEEARNINGS = 5;

    std::string interstitialAdUnitId;
    std::string bannerAdUnitId;
    std::string adUnitIdRewarded;
    int32_t retryAttempt = 0;             // consecutive failed interstitial loads
    int32_t retryAttemptRewarded = 0;     // consecutive failed rewarded loads
    int32_t currentRequest = 0;           // reward kind of the last rewarded ad asked for
    bool rewardReceived = false;          // set when a reward is earned; the result panels clear it
    GlobalManager* controller = nullptr;  // handed over by the scene's builder
    const DeploymentSettings* deployment = nullptr;  // handed over by the scene's builder

    // Starts (or, after the consent answer, restarts) the network. Repeated calls leave one subscription
    // of every handler.
    void init();
    void showBanner();
    void hideBanner();
    // The frequency rule; true when an interstitial was shown.
    bool showInterstitialWithCheck();
    // The same after 0.7 s of real time.
    void showInterstitialWithCheckWithDelay();
    void showInterstitial();
    bool isInterstitialReady() const;
    bool isRewardedReady() const;
    // Shows a rewarded ad for a reward kind, or the ads-not-ready notice when none is loaded. onReward runs
    // once, when this ad's reward is earned; an ad closed early, one that fails to show, or none at all
    // never calls it.
    void showRewarded(int32_t reward, std::function<void()> onReward);
    int32_t getIntComp() const;
    int32_t getRewardedComp() const;
    void resetPermanent();

    // The start-up steps after the network is initialised.
    void initAds();
    void startAds();
    void RequestBanner();
    void InitializeBannerAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void LoadInterstitial();
    void LoadRewardedAd();

    // A delayed load is waiting to run.
    bool interstitialRetryPending() const { return interstitialRetries_ > 0; }
    bool rewardedRetryPending() const { return rewardedRetries_ > 0; }
    // Seconds before the next try after `failures` consecutive failed loads: 2^min(6, failures).
    static double retryDelaySeconds(int32_t failures);

  protected:
    void onDisable() override;  // the delayed loads stop with the object
    void onDestroy() override;

  private:
    AdNetwork* network() const;
    PermData* permData() const;
    GameButtonManager* buttons() const;
    int32_t savedLevel() const;

    void onSdkInitialized(const SdkConfiguration& config);
    void subscribeRevenue();
    double secondsSinceInterstitial() const;
    void addToCounter(PrefKey key);
    void liftProtectors();

    void onInterstitialLoaded();
    void onInterstitialLoadFailed();
    void onInterstitialDisplayed();
    void onInterstitialHidden();
    void onInterstitialDisplayFailed();
    void onRewardedLoaded();
    void onRewardedLoadFailed();
    void onRewardedDisplayFailed();
    void onRewardedReceived();
    void onRewardedHidden();
    void OnAdRevenuePaidEvent(const AdInfo& info);

    Routine retryLoad(double seconds, bool interstitial);
    Routine showAfterRealDelay(float seconds);

    int interstitialRetries_ = 0, rewardedRetries_ = 0;  // delayed loads waiting
    std::function<void()> onReward_;                     // the asker of the rewarded ad on screen
};
