/*
 * Builds the rating card and wires it to a RateUsManager placed on the card's parent. The manager
 * is created first because the stars, the rate button and the close control all bind their presses
 * to it through onDialog. Once the five stars exist they are handed over together with setStars,
 * and the finished panel is switched off and stored in UiRefs.
 */
#include "content/RateUsBuilder.h"

#include <array>
#include <string>

#include "content/CardKit.h"
#include "content/UiBuilder.h"
#include "content/WidgetKit.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"
#include "ui/RateUsManager.h"

namespace {
// A press of the panel's controls reaches its manager while the panel is there.
std::function<void()> onDialog(RateUsManager* dialog, void (RateUsManager::*operation)()) {
    // The Ref is tested at every press, not once at build time. The built-in ->* needs a raw
    // pointer, hence get().
    return [dialog = Ref<RateUsManager>(dialog), operation] {
        if (dialog) (dialog.get()->*operation)();
    };
}
}  // namespace

const std::vector<std::string>& RateUsBuilder::boxNames() {
    static const std::vector<std::string> names{"rateUsCard", "rateStar", "rateButton"};
    return names;
}

const std::vector<std::string>& RateUsBuilder::colorNames() {
    static const std::vector<std::string> names{"star", "starEdge"};
    return names;
}

const std::vector<std::string>& RateUsBuilder::textNames() {
    static const std::vector<std::string> names{"rateTitle", "rateQuestion", "rate"};
    return names;
}

void RateUsBuilder::panel(UiRefs& refs, GameObject* card) {
    WidgetKit kit(scene_);
    CardKit cards(scene_, look_);
    GameObject* panel = card->parent();
    auto* dialog = panel->addComponent<RateUsManager>();
    const UiBox cardBox = look_.box("rateUsCard");

    UiBox ribbonBox = look_.box("resultRibbon");
    // Puts the ribbon's centre 20 units below the card's top edge: on a card 900 high, y is 430.
    ribbonBox.at.y = cardBox.size.y / 2 - 20;
    ribbonBox.color = look_.color("star");
    cards.ribbon(card, look_.text("rateTitle"), ribbonBox);
    Text* question = kit.text(
        card, "question", look_.text("rateQuestion"),
        WidgetKit::at({}, {0, cardBox.size.y * 0.18f}, {cardBox.size.x - 80, 150}, Color::white(), 50),
        look_.color("textDark"));
    question->outlineWidth = 0;  // dark on the light card: plain reads best
    question->shadowOffset = {};

    const UiBox starBox = look_.box("rateStar");
    // The manager has a separate method for each star, so this order must match the left-to-right
    // order of the loop: index 0 becomes "button1" and calls clickButton1.
    const std::array<void (RateUsManager::*)(), 5> clicks{
        &RateUsManager::clickButton1, &RateUsManager::clickButton2, &RateUsManager::clickButton3,
        &RateUsManager::clickButton4, &RateUsManager::clickButton5};
    std::array<Image*, 5> stars{};
    for (int i = 0; i < 5; ++i) {
        UiBox box = starBox;
        // Index 2 sits in the middle, and the step of 1.12 widths leaves a gap of 0.12 between
        // boxes. Stars 100 wide land at -224, -112, 0, 112 and 224.
        box.at.x = (static_cast<float>(i) - 2) * starBox.size.x * 1.12f;
        box.color = look_.color("star");
        Button* star = kit.button(card, "button" + std::to_string(i + 1), box, onDialog(dialog, clicks[i]));
        star->shape = Shape::star(5, 0.5f);
        star->shadowSoftness = 0;
        star->bottomEdge = 0;
        star->outlineWidth = 7;
        star->outlineColor = look_.color("starEdge");
        stars[static_cast<size_t>(i)] = star;
    }
    // Handed over after the loop, when no slot is null any more.
    dialog->setStars(stars);

    cards.action(card, "rateButton", "rateButton", "continue", "rate",
                 onDialog(dialog, &RateUsManager::rateIt));
    cards.closeButton(card, "rateCloseButton", onDialog(dialog, &RateUsManager::closeIt));

    panel->setActive(false);
    refs.rateUsPanel = panel;
}
