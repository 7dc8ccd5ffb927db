/*
 * Builds each dialog from CardKit pieces in one order: modal card, ribbon, emblem, body text,
 * buttons, and last the dim is hidden and returned. Names tie it together: boxes, colours and
 * texts are passed as strings, and the static lists gather names that the builders use. Buttons
 * are bound to the button manager's methods through managerCall.
 */
#include "content/DialogBuilder.h"

#include "content/CardKit.h"
#include "content/ManagerCall.h"
#include "content/UiIcons.h"
#include "content/WidgetKit.h"
#include "platform/engine/Scene.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "ui/GameButtonManager.h"

// The list is built on first use and kept, so the reference stays good. A name changed here must
// change in the calls below too, as the compiler does not tie the two.
const std::vector<std::string>& DialogBuilder::boxNames() {
    static const std::vector<std::string> names{"consentCard", "consentYesButton", "consentNoButton",
                                                "noticeCard", "noticeButton"};
    return names;
}

const std::vector<std::string>& DialogBuilder::colorNames() {
    static const std::vector<std::string> names{"consent", "consentNo"};
    return names;
}

const std::vector<std::string>& DialogBuilder::textNames() {
    static const std::vector<std::string> names{"consentTitle", "consentBody",      "consentYes",
                                                "consentNo",    "adsNotReadyTitle", "adsNotReadyBody",
                                                "noticeOk"};
    return names;
}

GameObject* DialogBuilder::emblem(GameObject* card, const std::string& name, float y, Vec2 size,
                                  const std::string& colorName, float radius) {
    WidgetKit kit(scene_);
    Image* plate = kit.image(card, name, WidgetKit::at({}, {0, y}, size, look_.color(colorName)),
                             Shape::roundedBox(radius));
    plate->outlineWidth = 10;
    plate->outlineColor = Color::white();
    // The plate's object goes back to the caller, which hangs the tick or the play symbol on it.
    return &plate->gameObject();
}

GameObject* DialogBuilder::hiddenDim(GameObject* card) {
    // Takes the card's parent to be the dim, so it must get the card from modalCard and not a
    // piece within it.
    GameObject* dim = card->parent();
    dim->setActive(false);
    return dim;
}

GameObject* DialogBuilder::consent(GameObject* canvas) {
    WidgetKit kit(scene_);
    CardKit cards(scene_, look_);
    GameObject* card = cards.modalCard(canvas, "consent", "consentCard");
    cards.ribbon(card, look_.text("consentTitle"), cards.ribbonOnTop("consent"));
    kit.text(emblem(card, "shield", 250, {200, 240}, "consent", 80), "check", "\u2713",
             WidgetKit::at({}, {0, 0}, {160, 160}, Color::white(), 130), Color::white());
    cards.body(card, "consentBody", -20, 300);
    cards.action(
        card, "consentYesButton", "consentYesButton", "continue", "consentYes",
        managerCall(game_, &GameController::Managers::gameButtonManager, &GameButtonManager::consentYes));
    cards.action(
        card, "consentNoButton", "consentNoButton", "consentNo", "consentNo",
        managerCall(game_, &GameController::Managers::gameButtonManager, &GameButtonManager::consentNo));
    return hiddenDim(card);
}

GameObject* DialogBuilder::adsNotReady(GameObject* canvas) {
    WidgetKit kit(scene_);
    CardKit cards(scene_, look_);
    GameObject* card = cards.modalCard(canvas, "adsNotReadyPanel", "noticeCard");
    cards.ribbon(card, look_.text("adsNotReadyTitle"), cards.ribbonOnTop("ad"));
    UiIcons::play(kit, emblem(card, "screen", 150, {230, 170}, "ad", 36), {0, 0}, 100);
    cards.body(card, "adsNotReadyBody", -60, 160);
    // The object's own name and the box name differ here, while the consent buttons use one string
    // for both.
    cards.action(card, "adsNotReadyCloseButton", "noticeButton", "continue", "noticeOk",
                 managerCall(game_, &GameController::Managers::gameButtonManager,
                             &GameButtonManager::hideAdsNotReady));
    return hiddenDim(card);
}
