#pragma once
#include <nlohmann/json.hpp>

class AdNetwork;
class GameController;

// The ads' part of the headless state, one object under "ads":
//   banner          true while the banner is on screen (shown and holding an ad)
//   interstitial,   "showing", "ready", "loading", "waiting" (a delayed retry pending) or "idle" (nothing
//   rewarded        asked for yet, as before the ads start)
//   showing         "", "interstitial" or "rewarded": the full-screen ad up now
//   hasUserConsent, the consent flags handed to the network; null until set
//   doNotSell
//   retry           {interstitial, rewarded}: consecutive failed loads of each kind
// Unit ids and keys are left out. The retry figures read the game controller; 0 without a game scene.
void addAdsStateFields(nlohmann::ordered_json& state, const AdNetwork& network,
                       const GameController* controller);
