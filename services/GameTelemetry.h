#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "services/AnalyticsEvent.h"

class AdService;
class AnalyticsService;
class AttributionService;
class DeploymentSettings;
class PlayerSettings;
class Secret;

// What the game reports about the player: every attribution event (level, tutorial, ad and play-time
// milestones, most of them once per installation), the play-time tracker, the count of earned rewards, and
// the event analytics entry point the other managers log their events through.
class GameTelemetry : public Component {
  public:
    static constexpr int32_t playTimeEnd = 3600;  // seconds; the tracker stops for good there

    // Collaborators, handed over by the scene's builder: the player data (game starts), the ad service
    // (its counters) and the deployment's attribution tokens.
    void wire(PlayerSettings* data, AdService* ads, const DeploymentSettings* deployment);
    // The ad milestones follow what the ad service announces.
    void listenTo(AdService& ads);

    int32_t rewardsEarned() const { return rewardsEarned_; }
    int32_t playTime() const { return playTime_; }

    // An event reported straight to the event analytics service (logAnalyticsEvent).
    using EventParam = AnalyticsParam;
    static void logEvent(AnalyticsService* analytics, const std::string& name);
    static void logEvent(AnalyticsService* analytics, const std::string& name,
                         const std::vector<EventParam>& params);

    // A once-only attribution event: skipped when "ADJUSTEVENT_" + token is stored; otherwise tracked with
    // the token as its transaction id and then remembered. A failed track stores nothing, so the next
    // trigger tries again.
    void eventCall(const Secret& token);
    // An attribution event sent every time; a failure is logged as an error line.
    void eventCallNoUnique(const Secret& token);

    // After the saved level was raised to level: the level-completed event, and the milestone of levels 5,
    // 10, 20 ... 100.
    void trackLevel(int level);
    void trackTutorialCompleted();
    void trackInterstitialCompleted();
    // The rewarded-completed event, then increaseAndTrackRewarded().
    void trackRewardedCompleted();
    // One more earned reward; the milestone of 2, 5, 10, 15 ... 50 rewards.
    void increaseAndTrackRewarded();
    void increaseRewarded();

    // (Re)starts the play-time routine: one second of real time at a time up to playTimeEnd, stored and
    // checked against the milestone windows every fifth second of this run.
    void startTimer();
    // The once-only play-time event of the window playTime lies in, if any.
    void playtimeTracker();

    // Counter reports to the event analytics service: "app_start_" + the player data's game starts,
    // "rwd_cnt_" + the ad manager's rewards, "int_cnt" + its interstitials.
    void reportAppStarts();
    void reportRewardedCount();
    void reportInterstitialCount();

  protected:
    void start() override;

  private:
    void onInterstitialShown();
    void onRewardEarned();
    Routine countPlayTime();
    // The token of a role; nullptr (with one console line) when the run has no deployment settings.
    const Secret* tokenOf(const std::string& role) const;
    const DeploymentSettings* settings() const;
    AttributionService* attribution() const;
    // The role of a token, for console lines.
    std::string roleOf(const Secret& token) const;
    void trackOnce(const std::string& role);
    void trackEach(const std::string& role);

    PlayerSettings* permData_ = nullptr;
    AdService* ads_ = nullptr;
    const DeploymentSettings* deployment_ = nullptr;
    int32_t rewardsEarned_ = 0;  // rewards earned, as counted for the attribution milestones
    int32_t playTime_ = 0;       // seconds of play over the life of the installation
    RoutineHandle playTimer_;    // the running play-time routine
    Subscription interstitialShown_, rewardEarned_;
};
