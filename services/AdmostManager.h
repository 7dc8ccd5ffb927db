#pragma once
#include "platform/engine/Component.h"

// Advertising under the player's consent. The ad flow itself comes later; these are the operations the rest
// of the game already calls.
class AdmostManager : public Component {
  public:
    int spinReward = 0;
    bool rewardReceived = false;
    void init() {}
    void showBanner() {}
    void hideBanner() {}
    void showInterstitialWithCheck() {}
    void showRewarded(int rewardType) { (void)rewardType; }
};
