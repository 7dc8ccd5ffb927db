#pragma once
// Built on the widget kit, and speaks its types.
#include "content/WidgetKit.h"

// The parts the interface's cards are made of, in the look's boxes, colours and texts: the modal card on
// its dim, the title ribbon, the plain body text, the wide action buttons and the round close control.
class CardKit {
  public:
    CardKit(Scene& scene, const UiLook& look) : scene_(scene), look_(look) {}

    // A dim named `name` over the whole canvas with a card laid out by the box `boxName`; returns the card.
    GameObject* modalCard(GameObject* canvas, const std::string& name, const std::string& boxName);
    // The ribbon box in the colour `colorName`, on the card's top edge whatever the card's height.
    UiBox ribbonOnTop(const std::string& colorName) const;
    // The title ribbon laid out by box (the look's "resultRibbon", placed and coloured by the caller).
    Image* ribbon(GameObject* card, const std::string& title, const UiBox& box);
    // Dark text on the light card, plain: the look's text `textName` centred at height y.
    Text* body(GameObject* card, const std::string& textName, float y, float height);
    // A wide button with a gradient of colorName laid out by boxName, labelled with the look's textName.
    Button* action(GameObject* card, const std::string& name, const std::string& boxName,
                   const std::string& colorName, const std::string& textName, std::function<void()> press);
    // The round cross of the "closeButton" box.
    Button* closeButton(GameObject* card, const std::string& name, std::function<void()> press);

  private:
    Scene& scene_;
    const UiLook& look_;
};
