#pragma once
#include <string>
#include <vector>

#include "content/UiLook.h"

class GameObject;
class Scene;

// The game's modal dialogs on the main canvas: a dimming blocker holding a card that pops in; the
// advertising consent question and the notice that no rewarded ad is ready. Objects are named by the
// button manager's fields (`consent`, `adsNotReadyPanel`) and their controls by what they do.
class DialogBuilder {
  public:
    DialogBuilder(Scene& scene, const UiLook& look) : scene_(scene), look_(look) {}

    // A dim named `name` over the whole canvas with a card laid out by the box `boxName`; returns the card.
    GameObject* modalCard(GameObject* canvas, const std::string& name, const std::string& boxName);
    // Each returns its dim, built inactive.
    GameObject* consent(GameObject* canvas);
    GameObject* adsNotReady(GameObject* canvas);

    static const std::vector<std::string>& boxNames();
    static const std::vector<std::string>& colorNames();
    static const std::vector<std::string>& textNames();

  private:
    void ribbon(GameObject* card, const std::string& title, const std::string& colorName);
    void body(GameObject* card, const std::string& textName, float y, float height);
    GameObject* action(GameObject* card, const std::string& name, const std::string& boxName,
                       const std::string& colorName, const std::string& textName, void (*press)());

    Scene& scene_;
    const UiLook& look_;
};
