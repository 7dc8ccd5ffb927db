#pragma once
#include "platform/engine/Component.h"

// The offline-earnings gift offered at start-up. The offer itself comes later.
class OfflineEarningManager : public Component {
  public:
    void startupJobs() {}
    // The doubled gift, once its rewarded ad has paid.
    void claimOfflineEarningAfterAd() {}
};
