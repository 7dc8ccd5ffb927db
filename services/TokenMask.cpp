/*
 * Builds reverse tables from the deployment settings and uses them to replace tokens and ad unit
 * ids in text that is to be shown.
 */
#include "services/TokenMask.h"

#include "game/PrefKey.h"
#include "services/DeploymentSettings.h"

TokenMask::TokenMask(const DeploymentSettings* settings) {
    if (!settings) return;
    for (const auto& [role, token] : settings->attributionEventTokens) roles_[token.reveal()] = role;
    units_[settings->bannerAdUnitId] = "banner_ad_unit";
    units_[settings->interstitialAdUnitId] = "interstitial_ad_unit";
    units_[settings->rewardedAdUnitId] = "rewarded_ad_unit";
}

std::string TokenMask::roleOf(const std::string& token) const {
    auto found = roles_.find(token);
    return found == roles_.end() ? unknownRole : found->second;
}

std::string TokenMask::shownKey(const std::string& key) const {
    const std::string prefix(attributionSentPrefix);
    if (key.rfind(prefix, 0) != 0) return key;
    // roleOf() doesn't hand back its input, so a suffix that is no known token is hidden as well;
    // only the prefix is shown as stored.
    return prefix + roleOf(key.substr(prefix.size()));
}

std::string TokenMask::shownValue(const std::string& text) const {
    auto found = units_.find(text);
    return found == units_.end() ? text : found->second;
}
