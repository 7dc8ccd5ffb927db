/*
 * Turns game progress into attribution events and a few counter reports. A trigger builds a role
 * name, the deployment settings give its token, and the token goes to the attribution service,
 * either once per installation or every time. Reward and play-time totals live in the preferences
 * and are loaded at start, before counting begins. The collaborators have to be wired before the
 * first trigger, or its event is dropped with a log line. Counter reports skip the tokens and go
 * to event analytics.
 */
#include "services/GameTelemetry.h"

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>

#include "game/PlayerSettings.h"
#include "game/Prefs.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/AttributionService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "services/AdService.h"
#include "services/AnalyticsEvent.h"
#include "services/DeploymentSettings.h"
#include "services/TokenMask.h"

namespace {

// Each number here and in the next two tables becomes part of a role name, so a new entry also
// needs a matching role with a token in the deployment settings.
constexpr std::array levelMilestones{5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
constexpr std::array rewardMilestones{2, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};

struct PlayTimeWindow {
    int32_t from;  // seconds; the window is [from, from + 60)
    int minutes;
};
constexpr std::array<PlayTimeWindow, 10> playTimeWindows{{{60, 1},
                                                          {300, 5},
                                                          {600, 10},
                                                          {900, 15},
                                                          {1200, 20},
                                                          {1500, 25},
                                                          {1800, 30},
                                                          {2400, 40},
                                                          {3000, 50},
                                                          {3600, 60}}};
// Wide enough that a check every fifth second always lands in each window once.
constexpr int32_t windowSeconds = 60;

template <size_t N>
bool isMilestone(const std::array<int, N>& table, int value) {
    return std::find(table.begin(), table.end(), value) != table.end();
}

// The name arrives as a function so that building it happens inside the try: a missing
// collaborator throws there and ends as a log line instead of reaching the caller.
void reportWithGuard(AnalyticsService* analytics, const std::function<std::string()>& name) {
    try {
        GameTelemetry::logEvent(analytics, name());
    } catch (const std::exception& e) {
        Log::write(std::string("***Level Log Err:") + e.what());
    }
}

}  // namespace

void GameTelemetry::logEvent(AnalyticsService* analytics, const std::string& name) {
    logAnalyticsEvent(analytics, name);
}

void GameTelemetry::logEvent(AnalyticsService* analytics, const std::string& name,
                             const std::vector<EventParam>& params) {
    logAnalyticsEvent(analytics, name, params);
}

// Only the pointers are kept, so the three objects must stay alive for as long as this component
// uses them.
void GameTelemetry::wire(PlayerSettings* data, AdService* ads, const DeploymentSettings* deployment) {
    permData_ = data;
    ads_ = ads;
    deployment_ = deployment;
}

// The ad service reports these inside its own guard, which logs a failure as "***Level Log Err:".
void GameTelemetry::listenTo(AdService& ads) {
    interstitialShown_ = ads.interstitialShown.subscribe([this] { onInterstitialShown(); });
    rewardEarned_ = ads.rewardEarned.subscribe([this] { onRewardEarned(); });
}

void GameTelemetry::onInterstitialShown() {
    trackInterstitialCompleted();
}

void GameTelemetry::onRewardEarned() {
    trackRewardedCompleted();
}

void GameTelemetry::start() {
    // Both totals must be loaded before anything counts. A reward or a timer step counted earlier
    // would start from 0 and store that small number over the saved total.
    const Prefs prefs = Prefs::of(engine());
    rewardsEarned_ = prefs.getInt(PrefKey::rwdCompleted, 0);
    playTime_ = prefs.getInt(PrefKey::playTime, 0);
    startTimer();
}

void GameTelemetry::eventCall(const Secret& token) {
    Prefs prefs = Prefs::of(engine());
    if (prefs.attributionSent(token.reveal())) return;
    AttributionService* service = attribution();
    if (!service) {
        Log::write("Error: no attribution service in this run; the event " + roleOf(token) + " waits");
        return;
    }
    if (!service->trackEvent({token, token})) return;  // not stored: the next trigger sends it again
    // Marking comes last, so a run that ends between the two steps sends the event again later
    // with the same transaction id.
    prefs.markAttributionSent(token.reveal());
}

void GameTelemetry::eventCallNoUnique(const Secret& token) {
    AttributionService* service = attribution();
    // A missing service and a refused event end in the same error line. Nothing is remembered, so
    // a failed event is not sent again from here.
    if (service && service->trackEvent({token, Secret()})) return;
    Log::write("Error: the attribution event " + roleOf(token) + " was not tracked");
}

void GameTelemetry::trackLevel(int level) {
    trackEach("level_completed");
    // Level 20 sends "level_completed" and then "level_20"; level 25 sends only the first.
    if (isMilestone(levelMilestones, level)) trackOnce("level_" + std::to_string(level));
}

void GameTelemetry::trackTutorialCompleted() {
    trackOnce("tutorial_completed");
}

void GameTelemetry::trackInterstitialCompleted() {
    trackEach("interstitial_completed");
}

void GameTelemetry::trackRewardedCompleted() {
    trackEach("rewarded_completed");
    increaseAndTrackRewarded();
}

void GameTelemetry::increaseAndTrackRewarded() {
    increaseRewarded();
    // The test uses the count after the increase: going from 9 to 10 sends "rewards_10", and 11
    // matches nothing.
    if (isMilestone(rewardMilestones, rewardsEarned_)) trackOnce("rewards_" + std::to_string(rewardsEarned_));
}

void GameTelemetry::increaseRewarded() {
    rewardsEarned_ = rewardsEarned_ + 1;
    Prefs::of(engine()).setInt(PrefKey::rwdCompleted, rewardsEarned_);
}

void GameTelemetry::startTimer() {
    // Two routines running together would both add to playTime_ and count each second twice.
    stopRoutine(playTimer_);
    playTimer_ = startRoutine(countPlayTime());
}

Routine GameTelemetry::countPlayTime() {
    int steps = 0;  // seconds counted in this run of the game
    // A stored total of 3600 or more ends the routine before its first wait.
    while (playTime_ < playTimeEnd) {
        co_await WaitRealtime(1.0f);
        playTime_ = playTime_ + 1;
        ++steps;
        // Up to four seconds since the last store are lost when the game closes: a run of 7
        // seconds adds 5. Totals stored this way from 0 stay multiples of 5, so a later run that
        // loads one also checks at exactly 3600, the one value of the last window the loop
        // reaches.
        if (steps % 5 == 0) {
            Prefs::of(engine()).setInt(PrefKey::playTime, playTime_);
            playtimeTracker();
        }
    }
}

void GameTelemetry::playtimeTracker() {
    for (const PlayTimeWindow& window : playTimeWindows) {
        // At 320 seconds the window starting at 300 matches and gives "play_time_5"; at 360 none
        // does. Checks five seconds apart hit a window repeatedly, so a failed send gets further
        // tries there, while a sent one is skipped by eventCall.
        if (playTime_ >= window.from && playTime_ < window.from + windowSeconds) {
            trackOnce("play_time_" + std::to_string(window.minutes));
            return;
        }
    }
}

void GameTelemetry::reportAppStarts() {
    reportWithGuard(engine().services().analytics, [this] {
        if (!permData_) throw std::runtime_error("no player data");
        return "app_start_" + std::to_string(permData_->sessionStart());
    });
}

void GameTelemetry::reportRewardedCount() {
    reportWithGuard(engine().services().analytics, [this] {
        if (!ads_) throw std::runtime_error("no ad manager");
        return "rwd_cnt_" + std::to_string(ads_->getRewardedComp());
    });
}

void GameTelemetry::reportInterstitialCount() {
    reportWithGuard(engine().services().analytics, [this] {
        if (!ads_) throw std::runtime_error("no ad manager");
        // There is no underscore before the number here, unlike the other two reports: 3 gives
        // "int_cnt3".
        return "int_cnt" + std::to_string(ads_->getIntComp());
    });
}

void GameTelemetry::trackOnce(const std::string& role) {
    if (const Secret* token = tokenOf(role)) eventCall(*token);
}

void GameTelemetry::trackEach(const std::string& role) {
    if (const Secret* token = tokenOf(role)) eventCallNoUnique(*token);
}

const Secret* GameTelemetry::tokenOf(const std::string& role) const {
    const DeploymentSettings* tokens = settings();
    if (!tokens) {
        Log::write("Error: the attribution event " + role + " has no token in this run");
        return nullptr;
    }
    // The pointer refers to the settings' own entry, so it is valid only while they exist. An
    // unknown role throws instead of giving nullptr.
    return &tokens->attributionEventToken(role);
}

const DeploymentSettings* GameTelemetry::settings() const {
    return deployment_;
}

AttributionService* GameTelemetry::attribution() const {
    return engine().services().attribution;
}

std::string GameTelemetry::roleOf(const Secret& token) const {
    return TokenMask(settings()).roleOf(token.reveal());
}
