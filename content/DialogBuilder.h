#pragma once
#include <string>
#include <vector>

#include "content/UiLook.h"

class GameObject;
class Scene;
struct GameContext;

// The game's modal dialogs on the main canvas: a dimming blocker holding a card that pops in; the
// advertising consent question and the notice that no rewarded ad is ready. Objects are named by the
// button manager's fields (`consent`, `adsNotReadyPanel`) and their controls by what they do.
class DialogBuilder {
  public:
    DialogBuilder(Scene& scene, const UiLook& look, const GameContext& game)
        : scene_(scene), look_(look), game_(game) {}

    // Each returns its dim, built inactive.
    GameObject* consent(GameObject* canvas);
    GameObject* adsNotReady(GameObject* canvas);

    static const std::vector<std::string>& boxNames();
    static const std::vector<std::string>& colorNames();
    static const std::vector<std::string>& textNames();

  private:
    // The dialog's picture: a plate of colorName edged in white, centred at height y on the card.
    GameObject* emblem(GameObject* card, const std::string& name, float y, Vec2 size,
                       const std::string& colorName, float radius);
    // The card's dim, hidden until the dialog is shown.
    static GameObject* hiddenDim(GameObject* card);

    Scene& scene_;
    const UiLook& look_;
    const GameContext& game_;
};
