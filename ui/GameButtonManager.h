#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"

class CharacterManager;
class DeploymentSettings;
class GlobalManager;
class GoldManager;
class Payout;

// The buttons of the preparation screen and the game's modal panels, and what their presses do.
class GameButtonManager : public Component {
  public:
    GlobalManager* gameController = nullptr;  // the game controller, handed over by the scene's builder
    const DeploymentSettings* deployment = nullptr;  // handed over by the scene's builder
    Payout* payout = nullptr;                        // handed over by the scene's builder
    GameObject* victoryPanel = nullptr;
    GameObject* victoryButtonProtector = nullptr;
    GameObject* failPanel = nullptr;
    GameObject* failButtonProtector = nullptr;
    GameObject* startFightButton = nullptr;
    GameObject* meleeButton = nullptr;
    GameObject* meleeButtonAd = nullptr;
    GameObject* meleeButtonGold = nullptr;
    GameObject* fireButton = nullptr;
    GameObject* fireButtonAd = nullptr;
    GameObject* fireButtonGold = nullptr;
    GameObject* rocketButton = nullptr;
    GameObject* consent = nullptr;
    GameObject* settings = nullptr;
    GameObject* rateUsPanel = nullptr;
    GameObject* adsNotReadyPanel = nullptr;
    GameObject* vibrationOff = nullptr;
    GameObject* soundsOff = nullptr;

    // Purchase buttons.
    void setMeleeButtons();
    void setFireButtons();
    void hideCharacterButtons();
    void showCharacterButtons();
    void refreshCharacterButtons();
    // First-level fighters one rewarded ad of a purchase button gives: the remote setting adfighters.
    static int32_t adFighterCount();
    void refreshCharacterButtons(bool onlyset);
    void hideButtons();
    void showButtons();
    void meleeGoldAction();
    void fireGoldAction();
    void meleeAdAction();
    void fireAdAction();
    // The rewarded ad of a purchase button has paid.
    void meleeAdActionAfterAd();
    void fireAdActionAfterAd();

    // Result panels.
    // Opens the result panels when the army manager announces the outcome of a fight.
    void listenTo(CharacterManager& army);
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
    void consentYes();
    void consentNo();
    void showAdsNotReady();
    void hideAdsNotReady();
    void showRateUs();
    void rateUs();
    void closeRateUs();
    void SendEmail();
    static std::string MyEscapeURL(const std::string& text);
    void showPrivacyPolicy();
    void appearRocketButton();
    void restart();

    Routine WaitAndDo(float time, std::function<void()> call);

  private:
    GlobalManager& controller() const;
    GoldManager& gold() const;
    Payout& pay() const;
    void buyWithGold(bool melee);
    void buyWithAd(bool melee);
    void answerConsent(int32_t choice);
    void openResultPanel(GameObject& panel);
    // The running game's deployment settings; nullptr, with a console line, when the run has none.
    const DeploymentSettings* deploymentSettings() const;
    void openUrl(const std::string& url);

    Subscription victory_, defeat_;
};
