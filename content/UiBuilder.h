#pragma once
#include <array>
#include <string>
#include <vector>

#include "content/ContentModel.h"
#include "content/UiLook.h"

class GameObject;
class Scene;
class Slider;
class Text;
struct GameContext;

// The interface objects the managers refer to, as the builder made them.
struct UiRefs {
    GameObject* canvas = nullptr;
    GameObject* topBar = nullptr;
    GameObject* levelStartBar = nullptr;
    Slider* loader = nullptr;
    Text* levelTxt = nullptr;
    Text* goldText = nullptr;
    GameObject* startFightButton = nullptr;
    struct Purchase {
        GameObject* gold = nullptr;
        GameObject* ad = nullptr;
        Text* goldText = nullptr;  // the gold button's price
    };
    std::array<Purchase, familyCount> purchase;  // per family: its two purchase buttons
    GameObject* rocketButton = nullptr;
    Text* rocketText = nullptr;
    GameObject* victoryPanel = nullptr;
    GameObject* victoryButtonProtector = nullptr;
    GameObject* failPanel = nullptr;
    GameObject* failButtonProtector = nullptr;
    GameObject* cardArea = nullptr;
    Text* attackText = nullptr;
    Text* lifeText = nullptr;
    std::array<std::vector<GameObject*>, familyCount> cards;  // per family, one per catalogue level
    GameObject* confettiArea = nullptr;
    GameObject* goldEffect = nullptr;
    GameObject* goldCounterCoin = nullptr;  // the coin icon of the gold counter
    GameObject* offlineEarningPanel = nullptr;
    Text* offlineEarningVal = nullptr;
    GameObject* consent = nullptr;
    GameObject* adsNotReadyPanel = nullptr;
    GameObject* settingsButton = nullptr;
    GameObject* settings = nullptr;
    GameObject* soundButton = nullptr;
    GameObject* soundsOff = nullptr;
    GameObject* vibrationButton = nullptr;
    GameObject* vibrationOff = nullptr;
    GameObject* rateUsPanel = nullptr;
    GameObject* tutorialHand = nullptr;
    GameObject* tutorialHand2 = nullptr;
    GameObject* tutorialHand3 = nullptr;
};

// Builds the screen-space interface of the game scene from ui.json: the top bar with the level text, the
// gold counter and the settings control, the bottom bar with the start-fight and purchase buttons, the
// rocket button, the tutorial hands, the loading splash, the result panels with their reward wheels, the
// card area, the settings and rate-us panels, the offline-earnings offer, the confetti and the coin fly
// effect over them, and the dialogs. Objects named by a manager field carry that field's name. Buttons call
// the managers through the game's controller at press time.
class UiBuilder {
  public:
    UiBuilder(Scene& scene, const UiLook& look, const UnitCatalogueData& units, const GameContext& game)
        : scene_(scene), look_(look), units_(units), game_(game) {}
    UiRefs build();

    // What ui.json must hold; checked when the content is loaded.
    static const std::vector<std::string>& boxNames();
    static const std::vector<std::string>& colorNames();
    static const std::vector<std::string>& textNames();

  private:
    void topBar(UiRefs& refs, GameObject* canvas);
    void bottomBar(UiRefs& refs, GameObject* canvas);
    GameObject* purchaseButton(GameObject* parent, const FighterFamily& family, bool ad, Text** priceText);
    void rocketButton(UiRefs& refs, GameObject* canvas);
    void splash(UiRefs& refs, GameObject* canvas);
    GameObject* modalCard(GameObject* canvas, const std::string& name, const std::string& boxName);
    GameObject* resultPanel(GameObject* canvas, bool victory, GameObject** protector);
    void defeatHint(GameObject* card);

    Scene& scene_;
    const UiLook& look_;
    const UnitCatalogueData& units_;
    const GameContext& game_;
};
