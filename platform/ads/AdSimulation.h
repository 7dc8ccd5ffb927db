#pragma once

// How the simulated ad network behaves: what share of requests it fills, how long a load takes, what an
// impression earns, which consent rules it reports, and how long its full-screen ads run. Times are
// seconds on the network's clock.
struct AdSimulation {
    double fillRate = 1;                 // 0..1, share of load requests that get an ad
    double loadLatencySeconds = 0.5;     // >= 0, from a load request to its result
    double bannerRevenue = 0.0004;       // US dollars per impression
    double interstitialRevenue = 0.006;  //
    double rewardedRevenue = 0.012;      //
    // What the network reports at initialisation: 0 unknown, 1 consent rules apply, 2 they do not.
    int consentDialogState = 2;
    double interstitialCloseSeconds = 5;  // an interstitial can be closed after this long
    double rewardedSeconds = 10;          // a rewarded ad pays when watched this long
    double bannerRefreshSeconds = 30;     // a shown banner loads a new ad this often

    bool operator==(const AdSimulation&) const = default;
};
