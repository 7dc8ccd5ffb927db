#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "army/FighterFamily.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "services/AdService.h"

class FighterSale;
class ArmyManager;
class DeploymentSettings;
class GoldManager;
class LevelGenerator;
class LevelLoop;
class Payout;
class PlayerSettings;
class SoundManager;

// A family's two purchase buttons, named by its row ("meleeButtonGold", "meleeButtonAd"), and whichever of
// them is current.
struct PurchaseButtons {
    GameObject* current = nullptr;
    GameObject* ad = nullptr;    // buys with a rewarded ad
    GameObject* gold = nullptr;  // buys with gold
};

// The buttons of the preparation screen and the game's modal panels, and what their presses do.
class GameButtonManager : public Component {
  public:
    // What the buttons work on, handed over by the scene's builder.
    struct Collaborators {
        LevelLoop* loop = nullptr;
        ArmyManager* army = nullptr;
        GoldManager* gold = nullptr;
        PlayerSettings* data = nullptr;
        LevelGenerator* levels = nullptr;
        SoundManager* sounds = nullptr;
        AdService* ads = nullptr;
        Payout* payout = nullptr;
        const DeploymentSettings* deployment = nullptr;
        FighterSale* sale = nullptr;  // keeps what gold purchases cost
    };
    void wire(const Collaborators& with) { with_ = with; }
    const Collaborators& collaborators() const { return with_; }

    // The panels and buttons, handed over by the scene's builder in one call.
    struct SceneParts {
        GameObject* victoryPanel = nullptr;
        GameObject* victoryButtonProtector = nullptr;
        GameObject* failPanel = nullptr;
        GameObject* failButtonProtector = nullptr;
        GameObject* startFightButton = nullptr;
        std::array<PurchaseButtons, familyCount> purchase{};  // per family, in the table's order
        GameObject* rocketButton = nullptr;
        GameObject* consent = nullptr;
        GameObject* settings = nullptr;
        GameObject* rateUsPanel = nullptr;
        GameObject* adsNotReadyPanel = nullptr;
        GameObject* vibrationOff = nullptr;
        GameObject* soundsOff = nullptr;
    };
    void wire(const SceneParts& parts) { parts_ = parts; }
    const SceneParts& parts() const { return parts_; }
    const PurchaseButtons& buttonsOf(FamilyId family) const { return parts_.purchase[indexOf(family)]; }

    // Purchase buttons. setButtons picks the family's current variant: the ad button while its fighter
    // can't be paid with gold.
    void setButtons(FamilyId family);
    void setAllButtons();
    void hideCharacterButtons();
    void showCharacterButtons();
    void refreshCharacterButtons();
    // First-level fighters one rewarded ad of a purchase button gives: the remote setting adfighters.
    int32_t adFighterCount() const;
    void refreshCharacterButtons(bool onlyset);
    void hideButtons();
    void showButtons();
    void goldAction(FamilyId family);
    void adAction(FamilyId family);
    // The rewarded ad of a purchase button has paid.
    void adActionAfterAd(FamilyId family);

    // Result panels.
    // Opens the result panels when the army manager announces the outcome of a fight.
    void listenTo(ArmyManager& army);
    void showVictoryPanel();
    void showFailPanel();
    void hideVictoryPanel();
    void hideFailPanel();
    void victoryNoThanks();
    // The wheel's rewarded ad has paid: amount is what was under the marker at the claim.
    void victoryClaimAfterAds(int32_t amount);
    void failNoThanks();
    void failClaimAfterAds(int32_t amount);

    // Settings, consent, notices and links.
    void showSettings();
    void hideSettings();
    void vibrationOnOff();
    void soundOnOff();
    void consentShow();
    // What an ad request of the game's asks for: the consent panel, and the no-reward answer (the notice
    // when none was loaded, the result panels freed). Safe after the buttons are gone.
    static std::function<void()> askConsent(GameButtonManager* buttons);
    static std::function<void(AdService::NoReward)> whenNoReward(GameButtonManager* buttons);
    void consentYes();
    void consentNo();
    void showAdsNotReady();
    void hideAdsNotReady();
    void showRateUs();
    void rateUs();
    void closeRateUs();
    void sendEmail();
    static std::string escapeUrl(const std::string& text);
    void showPrivacyPolicy();
    void appearRocketButton();
    void restart();

    Routine waitAndDo(float time, std::function<void()> call);

  private:
    LevelLoop& loop() const;
    GoldManager& gold() const;
    Payout& pay() const;
    void answerConsent(int32_t choice);
    void openResultPanel(GameObject& panel);
    // The running game's deployment settings; nullptr, with a console line, when the run has none.
    const DeploymentSettings* deploymentSettings() const;
    void openUrl(const std::string& url);

    Subscription victory_, defeat_;
    Collaborators with_;
    SceneParts parts_;
};
