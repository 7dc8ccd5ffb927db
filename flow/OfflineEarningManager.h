#pragma once
#include <cstdint>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/DateTime.h"

class AdService;
class GameButtonManager;
class GoldManager;
class PlayerSettings;
class Payout;
class Text;

// The gift of gold for the time away, offered at start-up when the waiting period has passed since the last
// offer: twice the level's victory reward, or four times through a rewarded ad (the remote settings
// offlinemult and offlineadmult). The time stamp of the last
// offer ("dd.MM.yyyy HH:mm:ss", local time) is kept by the player data; it moves only on a first start (or
// an unreadable stamp) and when the panel is shown, so the period counts from the offer, not from the last
// game played.
class OfflineEarningManager : public Component {
  public:
    // The offer's panel and the amount on it, handed over by the scene's builder.
    struct SceneParts {
        GameObject* panel = nullptr;
        Text* amountText = nullptr;
    };
    void wire(const SceneParts& parts) { parts_ = parts; }
    const SceneParts& parts() const { return parts_; }
    // Collaborators, handed over by the scene's builder.
    void wire(PlayerSettings* data, GoldManager* gold, AdService* ads, GameButtonManager* buttons,
              Payout* payout) {
        data_ = data;
        gold_ = gold;
        ads_ = ads;
        buttons_ = buttons;
        payout_ = payout;
    }
    // The remote switch and period (offlineearningson, offlineearningsminutes) as the last start-up read
    // them.
    bool offersOn() const { return offersOn_; }
    int32_t periodMinutes() const { return periodMinutes_; }

    // Reads the remote switch and period, then makes the offer if it is due. Once per start of the game.
    void startupJobs();
    void checkOfflineEarnings();
    void setLastOfflineEarningTime();
    void closeOfflineEarningPanel();
    void claimOfflineEarningNormal();
    // The doubled claim: asks for a rewarded ad; the panel stays open.
    void claimOfflineEarningAd();
    // The rewarded ad of the doubled claim has paid.
    void claimOfflineEarningAfterAd();

    // Whole seconds from stamp to now, rounded to the nearest (halves to even); 0 when that does not fit in
    // 32 bits.
    static int32_t elapsedSeconds(const DateTime& stamp, const DateTime& now);

  private:
    int32_t victoryReward();
    void recomputeAmount();
    void pay(int32_t amount);

    PlayerSettings* data_ = nullptr;
    GoldManager* gold_ = nullptr;
    AdService* ads_ = nullptr;
    GameButtonManager* buttons_ = nullptr;
    Payout* payout_ = nullptr;
    SceneParts parts_;
    bool offersOn_ = false;
    int32_t amount_ = 0;  // offlinemult x the victory reward, recomputed before every use
    int32_t periodMinutes_ = 0;
};
