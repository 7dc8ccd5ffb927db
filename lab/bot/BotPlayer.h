#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lab/bot/BotFinger.h"
#include "lab/bot/BotPolicy.h"
#include "lab/bot/FightRecord.h"
#include "platform/analytics/EventJournal.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vec2.h"

class Engine;
class GameObject;
class GameController;
struct GameContext;
class Scene;
class Widget;

struct BotOptions {
    BotPolicy policy = *BotPolicy::named("greedy-merge");
    bool useRocket = true;  // places a rocket from the stock before each fight
    // The chance that the bot watches a rewarded ad it is offered: the wheel on a result panel, a fighter
    // by ad when short of gold (at most two a preparation), the doubled offline earnings. 0 never, 1 always
    // (no draw is made for either, so they play as the old off and on).
    double rewardedChance = 0;
    bool rewardedAds = false;  // watches every offer: the same as rewardedChance 1
    double watchChance() const { return rewardedAds ? 1.0 : rewardedChance; }
    uint64_t seed = 1;  // the bot's own choices; the game's generator is never drawn from
    // Sells its weakest fighter on the sell spot when the grid is full and no two fighters merge (at most
    // twice a preparation), so that a purchase can make a pair again.
    bool sellWhenStuck = true;
};

// A player made of code: it looks at the game as a player sees it and acts with a finger, through the same
// controls and drags a player's presses reach. Each preparation it merges every equal pair, buys while gold
// allows (the policy picks melee or ranged), places a rocket when asked to, and presses FIGHT!; on the
// result panel it takes the plain payment (or, as often as asked, the wheel's amount through a rewarded ad)
// and goes on. It closes what pops up on the way: ads once their countdown has run, the new-fighter card, the
// ads-not-ready notice, the consent question, the rate-us dialog, the offline-earnings offer. It records
// every fight. Call beforeFrame() before each frame of the game; main thread only; one bot per game.
class BotPlayer {
  public:
    // game: the running game as its composition root knows it; outlives the bot.
    BotPlayer(Engine& engine, const GameContext& game, BotOptions options);

    // The game was started again (a new session on the same data dir): looks at that one from now on,
    // keeping what it counts across sessions (losses by level, the time since the last payment).
    void rebind(Engine& engine, const GameContext& game);
    // What the event services recorded since the last call (the ads watched, their revenue).
    void noticeEvents(const std::vector<EventJournal::Entry>& events);
    // The session the coming fights belong to.
    void setSession(int session) { session_ = session; }

    // Looks at the game and puts the finger where the coming frame needs it.
    void beforeFrame();
    // Fights finished (their payment made) since the last call, in the order played.
    std::vector<FightRecord> takeFights();
    // The level the game is at; 0 until the game scene runs.
    int level() const;
    // What the bot is doing or waiting for, for a report of a game that got stuck.
    const std::string& doing() const { return doing_; }

  private:
    struct PendingMerge {
        Ref<GameObject> dragged, target;
        std::string key;
    };

    void observe(GameController& gm);
    void decide(GameController& gm);
    bool handleAd();
    bool dismissPopUp(GameController& gm);
    bool handleResult(GameController& gm);
    void prepare(GameController& gm);
    bool mergeNext(GameController& gm);
    bool buyNext(GameController& gm);
    bool placeRocket(GameController& gm);
    bool sellNext(GameController& gm);
    bool canMerge(GameController& gm) const;
    bool arrangeNext(GameController& gm);

    void beginPreparation(GameController& gm);
    void fightBegan(GameController& gm);
    void preparationEnded(GameController& gm);
    bool tapControl(const std::string& name);
    bool tapControl(GameObject* control);
    Widget* visibleWidget(const std::string& name) const;
    Vec2 pixelOf(GameObject& fighter) const;
    void wait(int frames, const std::string& why);
    bool watchesOffer();
    void countGold(GameController& gm);

    // What a change of the balance is put down to: the last action of the bot that pays or costs gold.
    enum class Income { none, victory, defeat, wheel, offline, ads, sale };
    enum class Spending { none, melee, ranged };
    enum class AdKind { none, wheel, melee, ranged, offline };

    Engine* engine_;
    const GameContext* game_;
    BotOptions options_;
    std::mt19937_64 rng_;
    BotFinger finger_;
    int waitFrames_ = 0;
    std::string doing_ = "starting";

    bool inPreparation_ = false;
    bool fighting_ = false;
    double preparationStart_ = 0;
    int32_t meleeCountAtStart_ = 0, rangedCountAtStart_ = 0;
    int adPurchases_ = 0;
    int sales_ = 0;  // this preparation
    bool rocketTapped_ = false;
    PendingMerge pendingMerge_;
    std::set<std::string> failedMerges_;  // pairs whose drag did not merge, skipped for this preparation
    // The arrangement's last move (the fighter and the cell it was dragged to), moves made this preparation
    // and the fighters whose drag did not move them, skipped for this preparation.
    Ref<GameObject> movedFighter_;
    GameObject* moveTarget_ = nullptr;
    int moves_ = 0;
    std::set<GameObject*> failedMoves_;

    FightRecord current_;
    double fightStart_ = 0;
    bool fightOver_ = false, resultSeen_ = false, wheelTried_ = false;
    bool adDeclined_ = false, offlineDecided_ = false;
    int session_ = 1;
    int64_t framesSincePayment_ = 0;
    std::optional<int32_t> lastGold_;
    Income income_ = Income::none;
    Spending spending_ = Spending::none;
    AdKind pendingAd_ = AdKind::none;
    FightRecord tally_;  // the ads, the gold and the time since the last payment; merged into the fight
    std::map<int, int> losses_;  // by level
    std::vector<FightRecord> finished_;
};
