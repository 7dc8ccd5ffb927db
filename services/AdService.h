#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "game/PrefKey.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"

class AdNetwork;
class DeploymentSettings;
class PlayerSettings;
struct AdInfo;
struct SdkConfiguration;

// The one way the game uses the ad network: starts it under the player's consent, keeps the banner at the
// bottom centre, keeps one interstitial and one rewarded ad loaded (retrying failed loads after 2, 4, 8,
// 16, 32, 64 s, then every 64 s), shows interstitials under the frequency rule, shows rewarded ads for a
// reward kind and calls back whoever asked when its reward is earned (or when none will be), counts completed
// ads and reports every ad's revenue. What a reward pays, and what the screen shows when no ad can, is the
// asker's business: the kind only names the request in the logs.
// Unit ids and the SDK key come from the deployment settings at init and are never logged.
// Network events arrive on the main thread, at the start of a frame.
class AdService : public Component {
  public:
    static constexpr int32_t REWARD_TYPE_MELEE = 1;
    static constexpr int32_t REWARD_TYPE_FIRE = 2;
    static constexpr int32_t REWARD_TYPE_SPINNER_FAIL = 3;
    static constexpr int32_t REWARD_TYPE_SPINNER_VICTORY = 4;
    static constexpr int32_t REWARD_TYPE_DOUBLEREWARDOFFLINEEARNINGS = 5;

    // Why a rewarded ad will pay nothing.
    enum class NoReward {
        notLoaded,    // none was loaded: nothing was shown
        closedEarly,  // closed before its reward was earned
        failedToShow,
    };

    // Announced to whoever reports on ads (the analytics), in the order the network reports them.
    Signal<> interstitialShown;  // an interstitial was displayed
    Signal<> rewardEarned;       // a rewarded ad's reward was earned, before its asker is paid

    // The player's data (the level, the consent, the interstitial clock) and the deployment's ad units;
    // handed over by the scene's builder.
    void wire(PlayerSettings* data, const DeploymentSettings* deployment);

    // Starts (or, after the consent answer, restarts) the network. Repeated calls leave one subscription
    // of every handler. askConsent runs when the network needs the player's consent before it shows ads:
    // the consent panel stores the answer and starts the network again.
    void init(std::function<void()> askConsent);
    void showBanner();
    void hideBanner();
    // The frequency rule; true when an interstitial was shown.
    bool showInterstitialWithCheck();
    // The same after 0.7 s of real time.
    void showInterstitialWithCheckWithDelay();
    void showInterstitial();
    bool isInterstitialReady() const;
    bool isRewardedReady() const;
    // Shows a rewarded ad for a reward kind. onReward runs once, when this ad's reward is earned; an ad
    // closed early, one that fails to show, or none loaded at all never calls it and calls onNoReward
    // instead (an ad closed early after an earlier reward not yet forgotten calls neither).
    void showRewarded(int32_t reward, std::function<void()> onReward,
                      std::function<void(NoReward)> onNoReward);
    int32_t getIntComp() const;
    int32_t getRewardedComp() const;
    void resetPermanent();
    // A reward was earned since the result panels last forgot it.
    bool rewardReceived() const { return rewardReceived_; }
    void forgetReward() { rewardReceived_ = false; }
    const std::string& interstitialUnitId() const { return interstitialUnitId_; }
    const std::string& rewardedUnitId() const { return rewardedUnitId_; }
    int32_t interstitialFailures() const { return interstitialFailures_; }
    int32_t rewardedFailures() const { return rewardedFailures_; }
    // The reward kind of the last rewarded ad asked for.
    int32_t currentRequest() const { return currentRequest_; }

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
    int32_t savedLevel() const;

    // The start-up steps after the network is initialised.
    void initAds();
    void startAds();
    void requestBanner();
    void initializeBannerAds();
    void initializeInterstitialAds();
    void initializeRewardedAds();
    void loadInterstitial();
    void loadRewardedAd();

    void onSdkInitialized(const SdkConfiguration& config);
    void subscribeRevenue();
    double secondsSinceInterstitial() const;
    void addToCounter(PrefKey key);
    void noReward(NoReward why);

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
    void onAdRevenuePaid(const AdInfo& info);

    Routine retryLoad(double seconds, bool interstitial);
    Routine showAfterRealDelay(float seconds);

    PlayerSettings* permData_ = nullptr;
    const DeploymentSettings* deployment_ = nullptr;
    std::function<void()> askConsent_;
    std::string interstitialUnitId_;
    std::string bannerUnitId_;
    std::string rewardedUnitId_;
    int32_t interstitialFailures_ = 0;  // consecutive failed interstitial loads
    int32_t rewardedFailures_ = 0;      // consecutive failed rewarded loads
    int32_t currentRequest_ = 0;
    bool rewardReceived_ = false;  // set when a reward is earned; the result panels clear it
    int interstitialRetries_ = 0, rewardedRetries_ = 0;  // delayed loads waiting
    std::function<void()> onReward_;                     // the asker of the rewarded ad on screen
    std::function<void(NoReward)> onNoReward_;           // the same asker, told when nothing will pay
};
