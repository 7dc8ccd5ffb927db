#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdSimulation.h"
#include "platform/engine/Secret.h"

enum class AdFormat { Banner, Interstitial, Rewarded };

// What the network tells about an ad it loaded or shows.
struct AdInfo {
    std::string networkName;
    std::string adUnitIdentifier;
    std::string adFormat;  // "BANNER", "INTER" or "REWARDED"
    double revenue = 0;    // US dollars the impression earns
    int creative = 0;      // which of the network's creatives the ad carries, 0 .. creativeCount - 1
};

struct AdError {
    int code = 0;
    std::string message;
};

// Handed to the initialised event.
struct SdkConfiguration {
    int consentDialogState = 0;  // 0 unknown, 1 consent rules apply, 2 they do not
};

// Our simulated ad mediation network: initialisation with an SDK key and consent flags, a banner, and
// interstitial and rewarded units that load, report ready and show. Whether a load is filled and how long
// it takes come from an AdSimulation; fill is drawn from the network's own generator, so a seeded run sees
// the same ads every time and the game's random numbers are untouched.
//
// Time is the clock handed in (seconds; the game's real time, which headless runs advance by frames). The
// network does nothing on its own: pump(), called on the main thread at the start of each frame, settles
// what is due and delivers the events. Every result, even an immediate one, arrives through an event at
// a later pump, never inside the call that caused it.
//
// The ad on screen (an interstitial or a rewarded ad) is state the game draws: showing(), its countdown,
// whether it may be closed, closeShowing() for the close control. An interstitial may be closed once its
// close countdown has run out; a rewarded ad may be closed at any time and pays (receivedReward) only when
// it has been watched to the end of its countdown.
//
// Keys and unit ids never reach a log line.
class AdNetwork {
  public:
    static constexpr const char* networkName = "HouseAds";
    static constexpr int creativeCount = 3;
    static constexpr int errorNoFill = 204;
    static constexpr int errorNotInitialised = -1;
    static constexpr int errorNotReady = -23;
    static constexpr int errorAlreadyShowing = -24;

    using Clock = std::function<double()>;

    AdNetwork(AdSimulation simulation, uint64_t seed, Clock clock);
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    const AdSimulation& simulation() const { return simulation_; }
    // Fill and latency apply from the next load on, the consent state from the next initialisation, the
    // durations from the next ad shown.
    void setSimulation(const AdSimulation& simulation) { simulation_ = simulation; }

    // ---- start-up --------------------------------------------------------------------------------------
    void setSdkKey(const Secret& key) { sdkKey_ = key; }
    // Refused without a key. The initialised event follows at the next pump, also for a repeated call.
    void initializeSdk();
    bool isInitialized() const { return initialised_; }
    void setHasUserConsent(bool consent) { hasUserConsent_ = consent; }
    void setDoNotSell(bool doNotSell) { doNotSell_ = doNotSell; }
    std::optional<bool> hasUserConsent() const { return hasUserConsent_; }  // nullopt until set
    std::optional<bool> doNotSell() const { return doNotSell_; }

    // ---- events ----------------------------------------------------------------------------------------
    struct UnitEvents {
        explicit UnitEvents(const std::string& kind);
        AdEvent<const std::string&, const AdInfo&> loaded;
        AdEvent<const std::string&, const AdError&> loadFailed;
        AdEvent<const std::string&, const AdInfo&> displayed;
        AdEvent<const std::string&, const AdInfo&> clicked;
        AdEvent<const std::string&, const AdInfo&> hidden;
        AdEvent<const std::string&, const AdError&, const AdInfo&> displayFailed;
        AdEvent<const std::string&, const AdInfo&> receivedReward;  // rewarded ads only
        AdEvent<const std::string&, const AdInfo&> revenuePaid;
    };
    AdEvent<const SdkConfiguration&> sdkInitialized{"sdk initialised"};
    UnitEvents banner{"banner"}, interstitial{"interstitial"}, rewarded{"rewarded"};

    // ---- banner ----------------------------------------------------------------------------------------
    // One banner at the bottom centre of the screen; it loads itself at once and a new ad every refresh
    // interval while shown (a failed load is tried again after the same interval). Each ad that comes on
    // screen is an impression and pays its revenue. Creating the banner again keeps it as it is.
    void createBanner(const std::string& unit);
    void showBanner(const std::string& unit);
    void hideBanner(const std::string& unit);
    // Shown and holding an ad: what the game draws.
    bool bannerVisible() const;
    std::optional<AdInfo> bannerAd() const;  // the ad on screen while visible

    // ---- interstitial and rewarded units ----------------------------------------------------------------
    // A load while one is in flight, or while an ad of the unit waits to be shown, changes nothing.
    void loadInterstitial(const std::string& unit) { load(AdFormat::Interstitial, unit); }
    bool isInterstitialReady(const std::string& unit) const { return isReady(AdFormat::Interstitial, unit); }
    void showInterstitial(const std::string& unit) { show(AdFormat::Interstitial, unit); }
    void loadRewardedAd(const std::string& unit) { load(AdFormat::Rewarded, unit); }
    bool isRewardedAdReady(const std::string& unit) const { return isReady(AdFormat::Rewarded, unit); }
    void showRewardedAd(const std::string& unit) { show(AdFormat::Rewarded, unit); }

    enum class LoadState { Idle, Loading, Ready };
    LoadState loadState(const std::string& unit) const;

    // ---- the ad on screen ------------------------------------------------------------------------------
    struct ShowingAd {
        AdFormat format;
        AdInfo info;
        double shownAt;
        double runSeconds;  // the close countdown (interstitial) or the watch time (rewarded)
        bool rewardEarned = false;
    };
    const ShowingAd* showing() const { return showing_ ? &*showing_ : nullptr; }
    // Seconds left of the countdown of the ad on screen; 0 when it has run out or nothing shows.
    double showingSecondsLeft() const;
    bool showingClosable() const;
    // Closes the ad on screen (hidden event); false, doing nothing, when nothing shows or it can't be
    // closed yet.
    bool closeShowing();
    // The player tapped the ad on screen, or the visible banner (clicked event).
    void clickShowing();
    void clickBanner();

    // Settles what is due by now and delivers the events, in order. Main thread only.
    void pump();

    static const char* formatName(AdFormat format);

  private:
    struct Slot {
        AdFormat format = AdFormat::Interstitial;
        bool loading = false;
        bool willFill = false;
        double dueAt = 0;
        std::optional<AdInfo> ad;
    };
    struct BannerState {
        std::string unit;
        bool shown = false;
        bool loading = false;
        bool willFill = false;
        double dueAt = 0;
        double nextLoadAt = 0;
        std::optional<AdInfo> ad;
        bool impressionPaid = false;
    };

    void load(AdFormat format, const std::string& unit);
    bool isReady(AdFormat format, const std::string& unit) const;
    void show(AdFormat format, const std::string& unit);
    void startBannerLoad(BannerState& b);
    void settleBanner(double now);
    void settleLoads(double now);
    void settleShowing(double now);
    UnitEvents& eventsOf(AdFormat format);
    AdInfo newAd(AdFormat format, const std::string& unit);
    bool drawFill();
    // Queues an event for the next delivery.
    void post(std::function<void()> deliver) { queued_.push_back(std::move(deliver)); }

    AdSimulation simulation_;
    std::mt19937_64 random_;
    Clock clock_;
    Secret sdkKey_;
    bool initialised_ = false;
    bool initialising_ = false;
    std::optional<bool> hasUserConsent_, doNotSell_;
    std::map<std::string, Slot> slots_;
    std::optional<BannerState> banner_;
    std::optional<ShowingAd> showing_;
    std::deque<std::function<void()>> queued_;
    int nextCreative_ = 0;
};
