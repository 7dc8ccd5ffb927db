#pragma once
#include <string>
#include <vector>

#include "content/UiLook.h"

class GameObject;
class Scene;
struct UiRefs;

// The rate-us panel's card: a question, five stars (button1 to button5), the rate button (rateButton) and
// the close control (rateCloseButton), handled by the RateUsManager it puts on the panel (rateUsPanel).
class RateUsBuilder {
  public:
    RateUsBuilder(Scene& scene, const UiLook& look) : scene_(scene), look_(look) {}

    // Fills the panel's card; the card's parent is the panel.
    void panel(UiRefs& refs, GameObject* card);

    static const std::vector<std::string>& boxNames();
    static const std::vector<std::string>& colorNames();
    static const std::vector<std::string>& textNames();

  private:
    Scene& scene_;
    const UiLook& look_;
};
