/*
 * Turns the status of the ad network and the ad service into one JSON object. What is on screen
 * and the consent flags come from the network alone. The state of each full-screen kind also needs
 * the service, which supplies unit ids and pending retries; without it the states are idle and the
 * failure counts 0.
 */
#include "app/harness/AdsState.h"

#include "flow/GameController.h"
#include "platform/ads/AdNetwork.h"
#include "services/AdService.h"

namespace {

nlohmann::ordered_json flag(std::optional<bool> value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// The order of the tests decides: an ad on screen hides the load state, and a pending retry counts
// only while the unit is idle. The ad on screen is matched by format, not by unit id.
const char* unitState(const AdNetwork& network, AdFormat format, const std::string& unit, bool retryPending) {
    const AdNetwork::ShowingAd* showing = network.showing();
    if (showing && showing->format == format) return "showing";
    switch (network.loadState(unit)) {
        case AdNetwork::LoadState::Ready:
            return "ready";
        case AdNetwork::LoadState::Loading:
            return "loading";
        case AdNetwork::LoadState::Idle:
            break;
    }
    return retryPending ? "waiting" : "idle";
}

}  // namespace

void addAdsStateFields(nlohmann::ordered_json& state, const AdNetwork& network, const GameController* gm) {
    const AdService* ads = gm ? gm->managers().ads : nullptr;
    const AdNetwork::ShowingAd* showing = network.showing();
    nlohmann::ordered_json out;
    out["banner"] = network.bannerVisible();
    out["interstitial"] = ads ? unitState(network, AdFormat::Interstitial, ads->interstitialUnitId(),
                                          ads->interstitialRetryPending())
                              : "idle";
    out["rewarded"] =
        ads ? unitState(network, AdFormat::Rewarded, ads->rewardedUnitId(), ads->rewardedRetryPending())
            : "idle";
    out["showing"] = !showing ? "" : showing->format == AdFormat::Interstitial ? "interstitial" : "rewarded";
    out["hasUserConsent"] = flag(network.hasUserConsent());
    out["doNotSell"] = flag(network.doNotSell());
    out["retry"] = {{"interstitial", ads ? ads->interstitialFailures() : 0},
                    {"rewarded", ads ? ads->rewardedFailures() : 0}};
    state["ads"] = out;
}
