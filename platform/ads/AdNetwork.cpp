/*
 * Simulates an ad service as a state machine driven by pump(). Requests change state or queue an
 * event; they never run a handler themselves. A load decides its fill when it starts, then waits
 * in slots_ or banner_ until a pump finds it due and attaches an ad or reports failure. Showing
 * moves an ad from its slot into showing_, where it stays until closeShowing(). An initializeSdk()
 * call takes effect at the next pump, and loads started before that cannot fill.
 */
#include "platform/ads/AdNetwork.h"

#include <algorithm>

#include "platform/engine/Log.h"

// The kind prefixes each event name, so "banner" gives "banner loaded", the name AdEvent hands to
// its guarded handler calls.
AdNetwork::UnitEvents::UnitEvents(const std::string& kind)
    : loaded(kind + " loaded"),
      loadFailed(kind + " load failed"),
      displayed(kind + " displayed"),
      clicked(kind + " clicked"),
      hidden(kind + " hidden"),
      displayFailed(kind + " display failed"),
      receivedReward(kind + " reward received"),
      revenuePaid(kind + " revenue paid") {}

// The network's own stream, apart from the game's generator; the constant keeps it from mirroring a game
// seeded alike.
AdNetwork::AdNetwork(AdSimulation simulation, uint64_t seed, Clock clock)
    : simulation_(simulation), random_(seed ^ 0x9e3779b97f4a7c15ull), clock_(std::move(clock)) {}

const char* AdNetwork::formatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
    }
    return "";
}

// Queued events keep the returned reference until delivery. It stays valid because the event
// groups are members of this object, which cannot be copied and also owns the queue.
AdNetwork::UnitEvents& AdNetwork::eventsOf(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return banner;
        case AdFormat::Interstitial:
            return interstitial;
        case AdFormat::Rewarded:
            break;
    }
    return rewarded;
}

void AdNetwork::initializeSdk() {
    if (sdkKey_.empty()) {
        Log::write("ads: initialisation refused: no SDK key was set");
        return;
    }
    // Only a request flag: isInitialized() stays false until pump() handles it, and several calls
    // before one pump produce a single event.
    initialising_ = true;
}

bool AdNetwork::drawFill() {
    // One draw per request whatever the rate, so a change of rate shifts no later draw.
    double roll = std::uniform_real_distribution<double>(0, 1)(random_);
    // The roll lies in [0, 1), so a rate of 0 fills nothing and a rate of 1 fills everything.
    return roll < simulation_.fillRate;
}

AdInfo AdNetwork::newAd(AdFormat format, const std::string& unit) {
    AdInfo info;
    info.networkName = networkName;
    info.adUnitIdentifier = unit;
    info.adFormat = formatName(format);
    info.revenue = format == AdFormat::Banner         ? simulation_.bannerRevenue
                   : format == AdFormat::Interstitial ? simulation_.interstitialRevenue
                                                      : simulation_.rewardedRevenue;
    // Creatives rotate 0, 1, 2, 0 across all formats together. Only filled loads reach this point,
    // so failures do not advance the rotation.
    info.creative = nextCreative_;
    nextCreative_ = (nextCreative_ + 1) % creativeCount;
    return info;
}

// ---- banner ----------------------------------------------------------------------------------------------

void AdNetwork::createBanner(const std::string& unit) {
    if (banner_ && banner_->unit == unit) return;
    // Another unit replaces the whole state, so the new banner starts hidden and without an ad
    // until showBanner() is called and a load fills.
    banner_ = BannerState{};
    banner_->unit = unit;
    startBannerLoad(*banner_);
}

void AdNetwork::startBannerLoad(BannerState& b) {
    b.loading = true;
    // Before initialisation the short circuit skips the draw, leaving the random stream untouched.
    // The result is fixed here, so initialising while the load is in flight does not make it fill.
    b.willFill = initialised_ && drawFill();
    b.dueAt = clock_() + std::max(0.0, simulation_.loadLatencySeconds);
}

void AdNetwork::showBanner(const std::string& unit) {
    if (!banner_ || banner_->unit != unit) {
        Log::write("ads: show banner: no banner was created for that unit");
        return;
    }
    banner_->shown = true;
}

void AdNetwork::hideBanner(const std::string& unit) {
    if (!banner_ || banner_->unit != unit) {
        Log::write("ads: hide banner: no banner was created for that unit");
        return;
    }
    banner_->shown = false;
}

bool AdNetwork::bannerVisible() const {
    return banner_ && banner_->shown && banner_->ad;
}

std::optional<AdInfo> AdNetwork::bannerAd() const {
    return bannerVisible() ? banner_->ad : std::nullopt;
}

// Runs load completion, refresh and impression in that order, so an ad that arrives while the
// banner is shown is paid in the same pump, with its loaded event queued first.
void AdNetwork::settleBanner(double now) {
    if (!banner_) return;
    BannerState& b = *banner_;
    if (b.loading && now >= b.dueAt) {
        b.loading = false;
        // Counted from the pump that settles the load, not from dueAt, and set for failures too,
        // which gives the retry delay.
        b.nextLoadAt = now + simulation_.bannerRefreshSeconds;
        std::string unit = b.unit;
        if (b.willFill) {
            // The previous ad is replaced only here, so it stays visible during a refresh and
            // after a failed one.
            b.ad = newAd(AdFormat::Banner, unit);
            b.impressionPaid = false;
            post([this, unit, info = *b.ad] { banner.loaded.emit(unit, info); });
        } else {
            AdError error{initialised_ ? errorNoFill : errorNotInitialised,
                          initialised_ ? "no fill" : "the SDK is not initialised"};
            post([this, unit, error] { banner.loadFailed.emit(unit, error); });
        }
    }
    // A shown banner refreshes; one that never got an ad keeps trying, shown or not.
    if (!b.loading && now >= b.nextLoadAt && (b.shown || !b.ad)) startBannerLoad(b);
    // Paid once per ad: hiding and showing the same ad again earns nothing more, while an ad
    // loaded when hidden is paid at the first pump that finds it shown.
    if (b.shown && b.ad && !b.impressionPaid) {
        b.impressionPaid = true;
        post([this, unit = b.unit, info = *b.ad] { banner.revenuePaid.emit(unit, info); });
    }
}

// ---- interstitial and rewarded units ---------------------------------------------------------------------

void AdNetwork::load(AdFormat format, const std::string& unit) {
    UnitEvents& events = eventsOf(format);
    // Returns before touching slots_, so a refused load leaves loadState() as it was and the
    // caller has to request again after initialisation.
    if (!initialised_) {
        post([&events, unit] {
            events.loadFailed.emit(unit, AdError{errorNotInitialised, "the SDK is not initialised"});
        });
        return;
    }
    Slot& slot = slots_[unit];
    slot.format = format;
    if (slot.loading || slot.ad) return;
    slot.loading = true;
    // Drawn at request time, so fills follow the order of the load calls, not the order in which
    // they come due.
    slot.willFill = drawFill();
    // With the clock at 10 and a latency of 1.5 the load settles at the first pump at or after
    // 11.5; a negative latency counts as 0.
    slot.dueAt = clock_() + std::max(0.0, simulation_.loadLatencySeconds);
}

bool AdNetwork::isReady(AdFormat format, const std::string& unit) const {
    auto it = slots_.find(unit);
    return it != slots_.end() && it->second.format == format && it->second.ad;
}

AdNetwork::LoadState AdNetwork::loadState(const std::string& unit) const {
    auto it = slots_.find(unit);
    if (it == slots_.end()) return LoadState::Idle;
    if (it->second.ad) return LoadState::Ready;
    return it->second.loading ? LoadState::Loading : LoadState::Idle;
}

void AdNetwork::settleLoads(double now) {
    // Loads due in the same pump settle in unit id order, the order of the map, which also decides
    // which creative each one gets.
    for (auto& [unit, slot] : slots_) {
        if (!slot.loading || now < slot.dueAt) continue;
        slot.loading = false;
        UnitEvents& events = eventsOf(slot.format);
        if (slot.willFill) {
            slot.ad = newAd(slot.format, unit);
            // Named copies: clang 14 (the web build's) cannot capture a structured binding.
            post([&events, unitId = unit, info = *slot.ad] { events.loaded.emit(unitId, info); });
        } else {
            post([&events, unitId = unit] {
                events.loadFailed.emit(unitId, AdError{errorNoFill, "no fill"});
            });
        }
    }
}

void AdNetwork::show(AdFormat format, const std::string& unit) {
    UnitEvents& events = eventsOf(format);
    // Failure events carry this description without revenue or creative, since no ad was taken
    // from a slot.
    AdInfo bare;
    bare.networkName = networkName;
    bare.adUnitIdentifier = unit;
    bare.adFormat = formatName(format);
    if (showing_) {
        post([&events, unit, bare] {
            events.displayFailed.emit(unit, AdError{errorAlreadyShowing, "another ad is on screen"}, bare);
        });
        return;
    }
    auto it = slots_.find(unit);
    if (it == slots_.end() || it->second.format != format || !it->second.ad) {
        post([&events, unit, bare] {
            events.displayFailed.emit(unit, AdError{errorNotReady, "no ad is ready"}, bare);
        });
        return;
    }
    AdInfo info = *it->second.ad;
    // The ad is used up by showing it: the unit is no longer ready and needs another load. The
    // copy in info lives on in showing_ and in the queued events.
    it->second.ad.reset();
    double run =
        format == AdFormat::Interstitial ? simulation_.interstitialCloseSeconds : simulation_.rewardedSeconds;
    // The duration is stored with the ad, so later changes to the simulation leave a running
    // countdown alone.
    showing_ = ShowingAd{format, info, clock_(), std::max(0.0, run)};
    post([&events, unit, info] {
        events.displayed.emit(unit, info);
        events.revenuePaid.emit(unit, info);
    });
}

double AdNetwork::showingSecondsLeft() const {
    if (!showing_) return 0;
    // A run of 5 seconds shown at 100 has 2 left at 103, and 0 rather than -2 at 107.
    return std::max(0.0, showing_->runSeconds - (clock_() - showing_->shownAt));
}

bool AdNetwork::showingClosable() const {
    if (!showing_) return false;
    return showing_->format == AdFormat::Rewarded || showingSecondsLeft() <= 0;
}

bool AdNetwork::closeShowing() {
    if (!showingClosable()) return false;
    UnitEvents& events = eventsOf(showing_->format);
    // The event copies the ad's info before the reset below destroys it.
    post([&events, info = showing_->info] { events.hidden.emit(info.adUnitIdentifier, info); });
    showing_.reset();
    return true;
}

void AdNetwork::clickShowing() {
    if (!showing_) return;
    UnitEvents& events = eventsOf(showing_->format);
    post([&events, info = showing_->info] { events.clicked.emit(info.adUnitIdentifier, info); });
}

void AdNetwork::clickBanner() {
    if (!bannerVisible()) return;
    // Copies the ad now, so a refresh in the next pump cannot change which ad the click reports.
    post([this, info = *banner_->ad] { banner.clicked.emit(info.adUnitIdentifier, info); });
}

void AdNetwork::settleShowing(double now) {
    // rewardEarned keeps later pumps from paying again while the ad stays open. Once the ad is
    // closed there is nothing left to settle, so no reward follows.
    if (!showing_ || showing_->format != AdFormat::Rewarded || showing_->rewardEarned) return;
    if (now - showing_->shownAt < showing_->runSeconds) return;
    showing_->rewardEarned = true;
    post([this, info = showing_->info] { rewarded.receivedReward.emit(info.adUnitIdentifier, info); });
}

// ---- the frame step --------------------------------------------------------------------------------------

void AdNetwork::pump() {
    // One clock reading serves all the settling steps, so they agree on what is due.
    double now = clock_();
    if (initialising_) {
        initialising_ = false;
        // Set before the settling steps and the deliveries, so a handler of the initialised event
        // can start loads that may fill.
        initialised_ = true;
        SdkConfiguration config{simulation_.consentDialogState};
        post([this, config] { sdkInitialized.emit(config); });
    }
    settleLoads(now);
    settleBanner(now);
    settleShowing(now);
    // Only what is queued by now: events that handlers cause arrive at the next pump, so no handler can
    // keep a pump going.
    for (size_t n = queued_.size(); n > 0; --n) {
        // Taken off the queue before it runs, so events the handler posts line up behind the rest.
        // With three queued and one added meanwhile, three are delivered and one waits.
        std::function<void()> deliver = std::move(queued_.front());
        queued_.pop_front();
        deliver();
    }
}
