#include "ui/GameButtonManager.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "army/ArmyManager.h"
#include "battle/TweenKit.h"
#include "economy/FighterSale.h"
#include "economy/GoldManager.h"
#include "economy/Payout.h"
#include "game/PlayerSettings.h"
#include "game/Prefs.h"
#include "game/Wiring.h"
#include "levels/LevelGenerator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/os/Os.h"
#include "platform/widgets/Text.h"
#include "presentation/SoundManager.h"
#include "services/AdService.h"
#include "services/DeploymentSettings.h"
#include "services/GameTelemetry.h"
#include "services/RemoteSettings.h"
#include "ui/LevelLoop.h"

namespace {
bool isActive(const GameObject* obj) {
    return obj && obj->activeSelf();
}

// The ad variant's label tells how many fighters the ad gives, as the number in force says.
void showFighterCount(GameObject* adButton, int32_t count) {
    GameObject* label = adButton ? adButton->find("label") : nullptr;
    Text* text = label ? label->getComponent<Text>() : nullptr;
    if (text) text->setText(std::to_string(count) + "×");
}
}  // namespace

int32_t GameButtonManager::adFighterCount() const {
    return RemoteSettings::getData(engine(), RemoteKey::adfighters);
}

LevelLoop& GameButtonManager::loop() const {
    return wired(with_.loop, "game controller");
}

GoldManager& GameButtonManager::gold() const {
    return wired(with_.gold, "goldManager");
}

Payout& GameButtonManager::pay() const {
    return wired(with_.payout, "payout");
}

static_assert(familyOf(FamilyId::melee).adRewardType == AdService::REWARD_TYPE_MELEE);
static_assert(familyOf(FamilyId::ranged).adRewardType == AdService::REWARD_TYPE_FIRE);

void GameButtonManager::setButtons(FamilyId family) {
    PurchaseButtons& b = parts_.purchase[indexOf(family)];
    b.current = gold().isAd(family) ? b.ad : b.gold;
}
void GameButtonManager::setAllButtons() {
    for (const FighterFamily& f : fighterFamilies) setButtons(f.id);
}
void GameButtonManager::hideCharacterButtons() {
    setAllButtons();
    for (const PurchaseButtons& b : parts_.purchase)
        for (GameObject* button : {b.current, b.ad, b.gold}) setActiveIfWired(button, false);
    setActiveIfWired(parts_.rocketButton, false);
}
void GameButtonManager::showCharacterButtons() {
    for (const PurchaseButtons& b : parts_.purchase) setActiveIfWired(b.current, true);
    setActiveIfWired(parts_.rocketButton, true);
}
void GameButtonManager::refreshCharacterButtons() {
    gold().setButtonTexts();
    for (const PurchaseButtons& b : parts_.purchase) showFighterCount(b.ad, adFighterCount());
    setAllButtons();
    hideCharacterButtons();
    showCharacterButtons();
}
void GameButtonManager::refreshCharacterButtons(bool onlyset) {
    gold().setButtonTexts();
    if (!onlyset) {
        refreshCharacterButtons();
        return;
    }
    setAllButtons();
}
void GameButtonManager::hideButtons() {
    setAllButtons();
    setActiveIfWired(parts_.startFightButton, false);
    hideCharacterButtons();
}
void GameButtonManager::showButtons() {
    setAllButtons();
    setActiveIfWired(parts_.startFightButton, true);
    showCharacterButtons();
}
void GameButtonManager::goldAction(FamilyId family) {
    GoldManager& account = gold();
    if (account.isAd(family)) return;
    ArmyManager& army = *with_.army;
    // Refused before any gold is taken: a full grid has no cell for the fighter.
    if (!army.hasFreeCell(true)) {
        Log::write("*** no free cell on the grid: purchase refused");
        return;
    }
    {
        // The gold, the counter and the fighter in the saved army land together, so a purchase is never
        // paid for without its fighter or counted without its payment.
        auto oneStep = Prefs::of(engine()).batch();
        const int32_t price = account.cost(family);
        account.decreaseGold(price);
        if (FighterSale* sale = with_.sale) sale->recordPurchase(price);
        army.generateChar(0, true, family, 1.0f);
        army.increaseCreate(family, 1);
        army.saveCurrentArmy();
    }
    refreshCharacterButtons();
    if (SoundManager* s = with_.sounds) s->playAppear();
}
void GameButtonManager::adAction(FamilyId family) {
    // Refused before the ad: a player never watches one for fighters that have nowhere to stand.
    if (!with_.army->hasFreeCell(true)) {
        Log::write("*** no free cell on the grid: purchase refused");
        return;
    }
    AdService* ads = with_.ads;
    if (!ads) return;
    Ref<GameButtonManager> self(this);
    ads->showRewarded(
        familyOf(family).adRewardType,
        [self, family] {
            if (self) self->adActionAfterAd(family);
        },
        whenNoReward(this));
}

// A grid filled while the ad ran takes what fits (the payout places them).
void GameButtonManager::adActionAfterAd(FamilyId family) {
    pay().pay(Reward{RewardKind::fighters, adFighterCount(), family});
}
void GameButtonManager::listenTo(ArmyManager& army) {
    victory_ = army.victory.subscribe([this] { showVictoryPanel(); });
    defeat_ = army.defeat.subscribe([this] { showFailPanel(); });
}

// A panel already up is not opened again: a second call (the army's outcome announced twice) must not report
// the level twice.
void GameButtonManager::showVictoryPanel() {
    if (isActive(parts_.failPanel) || !parts_.victoryPanel || parts_.victoryPanel->activeSelf()) return;
    gold().getLevelEndEarn();  // what no-thanks pays, whatever the panel shows
    openResultPanel(*parts_.victoryPanel);
}
void GameButtonManager::showFailPanel() {
    if (isActive(parts_.victoryPanel) || !parts_.failPanel || parts_.failPanel->activeSelf()) return;
    try {
        if (PlayerSettings* data = with_.data)
            GameTelemetry::logEvent(engine().services().analytics,
                                    "failed_level_" + std::to_string(data->savedLevel()));
    } catch (const std::exception& e) {
        // A failed report must not keep the panel shut.
        Log::write(std::string("*** failed_level event not reported: ") + e.what());
    }
    gold().getLevelFailEarn();
    openResultPanel(*parts_.failPanel);
}

// The panel's wheel shows the payment and its controller plays the opening as it is enabled.
void GameButtonManager::openResultPanel(GameObject& panel) {
    if (panel.activeSelf()) return;
    // A panel opens with its controls free again, whatever the last choice left blocked.
    setActiveIfWired(parts_.victoryButtonProtector, false);
    setActiveIfWired(parts_.failButtonProtector, false);
    panel.setActive(true);
}
void GameButtonManager::hideVictoryPanel() {
    setActiveIfWired(parts_.victoryPanel, false);
}
void GameButtonManager::hideFailPanel() {
    setActiveIfWired(parts_.failPanel, false);
}
void GameButtonManager::victoryNoThanks() {
    setActiveIfWired(parts_.victoryButtonProtector, true);
    pay().pay(Reward{RewardKind::victoryGold, gold().victoryEarn()});
    startRoutine(waitAndDo(1.0f, [this] {
        loop().nextLevel();
        hideVictoryPanel();
    }));
}
void GameButtonManager::victoryClaimAfterAds(int32_t amount) {
    setActiveIfWired(parts_.victoryButtonProtector, true);
    pay().pay(Reward{RewardKind::victoryGold, amount});
    startRoutine(waitAndDo(1.0f, [this] {
        hideVictoryPanel();
        loop().nextLevel();
    }));
}
void GameButtonManager::failNoThanks() {
    loop().markLevelFailed();
    setActiveIfWired(parts_.failButtonProtector, true);
    pay().pay(Reward{RewardKind::defeatGold, gold().failEarn()});
    startRoutine(waitAndDo(1.0f, [this] {
        hideFailPanel();
        loop().retryLevel();
        if (AdService* ads = with_.ads) ads->showInterstitialWithCheck();
    }));
    if (LevelGenerator* levels = with_.levels) levels->countFailure();
}

void GameButtonManager::failClaimAfterAds(int32_t amount) {
    loop().markLevelFailed();
    setActiveIfWired(parts_.failButtonProtector, true);
    pay().pay(Reward{RewardKind::defeatGold, amount});
    // Only no-thanks counts as a failure for the level generator, and no interstitial follows a paid claim.
    startRoutine(waitAndDo(1.0f, [this] {
        loop().retryLevel();
        hideFailPanel();
    }));
}
void GameButtonManager::consentShow() {
    setActiveIfWired(parts_.consent, true);
}
void GameButtonManager::consentYes() {
    answerConsent(1);
}
void GameButtonManager::consentNo() {
    answerConsent(2);
}
void GameButtonManager::answerConsent(int32_t choice) {
    setActiveIfWired(parts_.consent, false);
    if (with_.data) with_.data->setConsent(choice);
    if (with_.ads) with_.ads->init(askConsent(this));
}

std::function<void()> GameButtonManager::askConsent(GameButtonManager* buttons) {
    Ref<GameButtonManager> self(buttons);
    return [self] {
        if (self) self->consentShow();
    };
}

// Nothing will pay: the notice when no ad was there to show, and the result panels usable again, whichever
// asked.
std::function<void(AdService::NoReward)> GameButtonManager::whenNoReward(GameButtonManager* buttons) {
    Ref<GameButtonManager> self(buttons);
    return [self](AdService::NoReward why) {
        if (!self) return;
        if (why == AdService::NoReward::notLoaded) self->showAdsNotReady();
        setActiveIfWired(self->parts_.failButtonProtector, false);
        setActiveIfWired(self->parts_.victoryButtonProtector, false);
    };
}
void GameButtonManager::showAdsNotReady() {
    setActiveIfWired(parts_.adsNotReadyPanel, true);
}
void GameButtonManager::hideAdsNotReady() {
    setActiveIfWired(parts_.adsNotReadyPanel, false);
}
void GameButtonManager::showSettings() {
    setActiveIfWired(parts_.settings, true);
}
void GameButtonManager::hideSettings() {
    setActiveIfWired(parts_.settings, false);
}
void GameButtonManager::vibrationOnOff() {
    PlayerSettings& data = wired(with_.data, "permData");
    if (data.vibration() == 1) {
        data.vibrationOff();
        setActiveIfWired(parts_.vibrationOff, true);
    } else {
        data.vibrationOn();
        setActiveIfWired(parts_.vibrationOff, false);
    }
}
void GameButtonManager::soundOnOff() {
    PlayerSettings& data = wired(with_.data, "permData");
    if (data.sound() == 1) {
        data.soundsOff();
        setActiveIfWired(parts_.soundsOff, true);
    } else {
        data.soundsOn();
        setActiveIfWired(parts_.soundsOff, false);
    }
}

void GameButtonManager::showRateUs() {
    try {
        PlayerSettings& data = wired(with_.data, "permData");
        bool triggerLevel = false;
        for (RemoteKey key : {RemoteKey::rateus1, RemoteKey::rateus2, RemoteKey::rateus3})
            triggerLevel = triggerLevel || data.savedLevel() == RemoteSettings::getData(engine(), key);
        if (triggerLevel && !data.rateUsAnswered()) setActiveIfWired(parts_.rateUsPanel, true);
    } catch (const std::exception& e) {
        // The dialog is a courtesy: the level goes on without it.
        Log::write(std::string("*** rate-us not shown: ") + e.what());
    }
}
void GameButtonManager::rateUs() {
    PlayerSettings& data = wired(with_.data, "permData");
    GameTelemetry::logEvent(engine().services().analytics, "rateus_clicked");
    GameTelemetry::logEvent(engine().services().analytics,
                            "rateus_clicked_lvl_" + std::to_string(data.savedLevel()));
    setActiveIfWired(parts_.rateUsPanel, false);
    data.setRatedUs();
    data.markRateUsAnswered();
    if (const DeploymentSettings* addresses = deploymentSettings())
        openUrl("market://details?id=" + addresses->packageId);
}
void GameButtonManager::closeRateUs() {
    GameTelemetry::logEvent(engine().services().analytics, "rateus_closed");
    // For this run only: a later run may ask again at a later trigger level.
    wired(with_.data, "permData").markRateUsAnswered();
    setActiveIfWired(parts_.rateUsPanel, false);
}

void GameButtonManager::sendEmail() {
    if (const DeploymentSettings* addresses = deploymentSettings())
        openUrl("mailto:" + addresses->contactEmail + "?subject=" + escapeUrl("Contact - Zorvane") +
                "&body=" + escapeUrl(""));
}
std::string GameButtonManager::escapeUrl(const std::string& text) {
    // The platform writes a space as "+", which mail programs show as a plus sign in a subject.
    std::string escaped;
    for (char c : Os::escapeUrl(text)) escaped += c == '+' ? std::string("%20") : std::string(1, c);
    return escaped;
}
void GameButtonManager::showPrivacyPolicy() {
    if (const DeploymentSettings* addresses = deploymentSettings())
        openUrl(addresses->privacyScheme + "://" + addresses->privacyHost + "/quellit/privacy");
}

const DeploymentSettings* GameButtonManager::deploymentSettings() const {
    if (!with_.deployment) Log::write("*** no deployment settings: the maker's addresses are unknown");
    return with_.deployment;
}
void GameButtonManager::openUrl(const std::string& url) {
    engine().os().openUrl(url);
}
void GameButtonManager::appearRocketButton() {
    int32_t startLevel = RemoteSettings::getData(engine(), RemoteKey::rocketstartlevel);
    int32_t rocketOn = RemoteSettings::getData(engine(), RemoteKey::rocketon);
    if (!parts_.rocketButton || !with_.data) return;
    if (with_.data->savedLevel() >= startLevel && rocketOn == 1)
        TweenKit::appearFromZero(*parts_.rocketButton, 1, 1, 1, 0.3f, 1);
}
void GameButtonManager::restart() {
    loop().retryLevel();
}
Routine GameButtonManager::waitAndDo(float time, std::function<void()> call) {
    co_await Wait(time);
    call();
}
