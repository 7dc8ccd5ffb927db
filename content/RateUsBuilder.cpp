#include "content/RateUsBuilder.h"

#include <array>
#include <string>

#include "content/SettingsIcons.h"
#include "content/ShapeKit.h"
#include "content/UiBuilder.h"
#include "content/WidgetKit.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/render/Material.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"
#include "ui/RateUsManager.h"

namespace {
// A press of the panel's controls reaches its manager while the panel is there.
std::function<void()> onDialog(RateUsManager* dialog, void (RateUsManager::*operation)()) {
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
    GameObject* panel = card->parent();
    auto* dialog = panel->addComponent<RateUsManager>();
    const UiBox cardBox = look_.box("rateUsCard");

    UiBox ribbonBox = look_.box("resultRibbon");
    ribbonBox.at.y = cardBox.size.y / 2 - 20;
    ribbonBox.color = look_.color("star");
    Image* ribbon = kit.panel(card, "ribbon", ribbonBox, 40);
    ribbon->bottomEdge = 14;
    ribbon->outlineWidth = 6;
    ribbon->outlineColor = Color::white();
    kit.text(&ribbon->gameObject(), "title", look_.text("rateTitle"),
             WidgetKit::at({}, {0, 4}, {ribbonBox.size.x - 40, ribbonBox.size.y}, Color::white(),
                           ribbonBox.fontSize),
             look_.color("text"))
        ->outlineWidth = 8;
    Text* question = kit.text(
        card, "question", look_.text("rateQuestion"),
        WidgetKit::at({}, {0, cardBox.size.y * 0.18f}, {cardBox.size.x - 80, 150}, Color::white(), 50),
        look_.color("textDark"));
    question->outlineWidth = 0;  // dark on the light card: plain reads best
    question->shadowOffset = {};

    const UiBox starBox = look_.box("rateStar");
    const std::array<void (RateUsManager::*)(), 5> clicks{
        &RateUsManager::clickButton1, &RateUsManager::clickButton2, &RateUsManager::clickButton3,
        &RateUsManager::clickButton4, &RateUsManager::clickButton5};
    const std::array<Image**, 5> fields{&dialog->button1, &dialog->button2, &dialog->button3,
                                        &dialog->button4, &dialog->button5};
    for (int i = 0; i < 5; ++i) {
        UiBox box = starBox;
        box.at.x = (static_cast<float>(i) - 2) * starBox.size.x * 1.12f;
        box.color = look_.color("star");
        Button* star = kit.button(card, "button" + std::to_string(i + 1), box, onDialog(dialog, clicks[i]));
        star->shape = Shape::star(5, 0.5f);
        star->shadowSoftness = 0;
        star->bottomEdge = 0;
        star->outlineWidth = 7;
        star->outlineColor = look_.color("starEdge");
        *fields[i] = star;
    }

    UiBox rateBox = look_.box("rateButton");
    rateBox.color = look_.color("continue");
    Button* rate = kit.button(card, "rateButton", rateBox, onDialog(dialog, &RateUsManager::rateIt));
    rate->material = Material::gradient(rateBox.color, ShapeKit::lighter(rateBox.color, 0.3f));
    kit.text(&rate->gameObject(), "label", look_.text("rate"),
             WidgetKit::at({}, {0, 4}, {rateBox.size.x - 40, rateBox.size.y - 20}, Color::white(),
                           rateBox.fontSize),
             look_.color("text"))
        ->outlineWidth = 6;

    UiBox closeBox = look_.box("closeButton");
    closeBox.color = look_.color("close");
    Button* close = kit.button(card, "rateCloseButton", closeBox, onDialog(dialog, &RateUsManager::closeIt));
    close->shape = Shape::circle();
    close->shadowSoftness = 0;
    close->bottomEdge = 0;
    close->outlineWidth = 6;
    close->outlineColor = Color::white();
    SettingsIcons::cross(kit, &close->gameObject(), {}, closeBox.size.y * 0.5f);

    panel->setActive(false);
    refs.rateUsPanel = panel;
}
