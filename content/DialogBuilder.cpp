#include "content/DialogBuilder.h"

#include "battle/OpenAnim.h"
#include "content/ShapeKit.h"
#include "content/UiIcons.h"
#include "content/WidgetKit.h"
#include "game/GlobalManager.h"
#include "platform/engine/Scene.h"
#include "platform/render/Material.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "ui/GameButtonManager.h"

namespace {
// Presses reach the button manager through the controller at press time.
template <void (GameButtonManager::*operation)()>
void pressOnButtons() {
    GlobalManager* gm = GlobalManager::instance.get();
    if (gm && gm->gameButtonManager) (gm->gameButtonManager->*operation)();
}
}  // namespace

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

GameObject* DialogBuilder::modalCard(GameObject* canvas, const std::string& name,
                                     const std::string& boxName) {
    WidgetKit kit(scene_);
    Image* dim = kit.blocker(canvas, name, look_.color("dim"));
    UiBox cardBox = look_.box(boxName);
    cardBox.color = look_.color("panel");
    Image* card = kit.panel(&dim->gameObject(), "card", cardBox, 60);
    card->outlineWidth = 8;
    card->outlineColor = look_.color("panelEdge");
    card->bottomEdge = 16;
    card->gameObject().addComponent<OpenAnim>();
    return &card->gameObject();
}

void DialogBuilder::ribbon(GameObject* card, const std::string& title, const std::string& colorName) {
    WidgetKit kit(scene_);
    UiBox box = look_.box("resultRibbon");
    box.color = look_.color(colorName);
    // Sits on the card's top edge, whatever the card's height.
    box.anchor = {0, 1};
    box.at = {0, -10};
    Image* r = kit.panel(card, "ribbon", box, 40);
    r->bottomEdge = 14;
    r->outlineWidth = 6;
    r->outlineColor = Color::white();
    kit.text(&r->gameObject(), "title", title,
             WidgetKit::at({}, {0, 4}, {box.size.x - 40, box.size.y}, Color::white(), box.fontSize),
             look_.color("text"))
        ->outlineWidth = 8;
}

void DialogBuilder::body(GameObject* card, const std::string& textName, float y, float height) {
    WidgetKit kit(scene_);
    Text* t = kit.text(card, "body", look_.text(textName),
                       WidgetKit::at({}, {0, y}, {720, height}, Color::white(), 46), look_.color("textDark"));
    t->outlineWidth = 0;
    t->shadowOffset = {0, 0};
    t->bold = false;
}

GameObject* DialogBuilder::action(GameObject* card, const std::string& name, const std::string& boxName,
                                  const std::string& colorName, const std::string& textName,
                                  void (*press)()) {
    WidgetKit kit(scene_);
    UiBox box = look_.box(boxName);
    box.color = look_.color(colorName);
    Button* b = kit.button(card, name, box, press);
    b->material = Material::gradient(box.color, ShapeKit::lighter(box.color, 0.3f));
    kit.text(&b->gameObject(), "label", look_.text(textName),
             WidgetKit::at({}, {0, 4}, {box.size.x - 40, box.size.y - 20}, Color::white(), box.fontSize),
             look_.color("text"))
        ->outlineWidth = 6;
    return &b->gameObject();
}

GameObject* DialogBuilder::consent(GameObject* canvas) {
    WidgetKit kit(scene_);
    GameObject* card = modalCard(canvas, "consent", "consentCard");
    ribbon(card, look_.text("consentTitle"), "consent");
    Image* shield = kit.image(card, "shield", WidgetKit::at({}, {0, 250}, {200, 240}, look_.color("consent")),
                              Shape::roundedBox(80));
    shield->outlineWidth = 10;
    shield->outlineColor = Color::white();
    kit.text(&shield->gameObject(), "check", "\u2713",
             WidgetKit::at({}, {0, 0}, {160, 160}, Color::white(), 130), Color::white());
    body(card, "consentBody", -20, 300);
    action(card, "consentYesButton", "consentYesButton", "continue", "consentYes",
           pressOnButtons<&GameButtonManager::consentYes>);
    action(card, "consentNoButton", "consentNoButton", "consentNo", "consentNo",
           pressOnButtons<&GameButtonManager::consentNo>);
    GameObject* dim = card->parent();
    dim->setActive(false);
    return dim;
}

GameObject* DialogBuilder::adsNotReady(GameObject* canvas) {
    WidgetKit kit(scene_);
    GameObject* card = modalCard(canvas, "adsNotReadyPanel", "noticeCard");
    ribbon(card, look_.text("adsNotReadyTitle"), "ad");
    Image* screen = kit.image(card, "screen", WidgetKit::at({}, {0, 150}, {230, 170}, look_.color("ad")),
                              Shape::roundedBox(36));
    screen->outlineWidth = 10;
    screen->outlineColor = Color::white();
    UiIcons::play(kit, &screen->gameObject(), {0, 0}, 100);
    body(card, "adsNotReadyBody", -60, 160);
    action(card, "adsNotReadyCloseButton", "noticeButton", "continue", "noticeOk",
           pressOnButtons<&GameButtonManager::hideAdsNotReady>);
    GameObject* dim = card->parent();
    dim->setActive(false);
    return dim;
}
