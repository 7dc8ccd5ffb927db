#pragma once
#include <map>
#include <string>

class DeploymentSettings;

// Attribution tokens are secrets of the deployment, and the ad unit ids stay out of sight as well. Wherever
// the game shows what it sent or stored (the headless state, console lines), a token is replaced by its role
// ("level_5", "play_time_10") and a unit id by its kind ("interstitial_ad_unit").
class TokenMask {
  public:
    static constexpr const char* unknownRole = "unknown";

    // Knows the tokens of settings; with null it knows none.
    explicit TokenMask(const DeploymentSettings* settings);

    // The role whose token this is; unknownRole for anything else.
    std::string roleOf(const std::string& token) const;
    // A preference key as shown: a once-only key "ADJUSTEVENT_" + token comes out as "ADJUSTEVENT_" + role
    // ("ADJUSTEVENT_unknown" when the suffix is no token of this deployment); any other key as it is.
    std::string shownKey(const std::string& key) const;
    // An event parameter as shown: an ad unit id as its kind; any other text as it is.
    std::string shownValue(const std::string& text) const;

  private:
    std::map<std::string, std::string> roles_;  // token -> role
    std::map<std::string, std::string> units_;  // ad unit id -> kind
};
