#pragma once
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/Component.h"

// Gameplay events for analytics and attribution. The reporting itself comes later; until then these calls
// report nothing.
class EventController : public Component {
  public:
    using EventParam = std::pair<std::string, std::variant<std::string, double>>;

    void trackLevel(int level) { (void)level; }
    void trackTutorialCompleted() {}
    // Attribution: an interstitial was displayed; a rewarded ad paid its reward (with the reward milestones).
    void trackInterstitialCompleted() {}
    void trackRewardedCompleted() {}
    // An event reported straight to the event analytics service.
    static void logEvent(const std::string& name) { (void)name; }
    static void logEvent(const std::string& name, const std::vector<EventParam>& params) {
        (void)name;
        (void)params;
    }
};
