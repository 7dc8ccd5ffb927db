/*
 * Assembles the recurring pieces of a card from widget kit primitives, taking boxes, colours and
 * texts from the look by name. A caller starts with modalCard() and passes the card it returns as
 * the parent of the other pieces. Boxes are copied before their colour or place is changed, so the
 * look stays as it was. The kit keeps just references to the scene and the look, so a short-lived
 * instance is enough.
 */
#include "content/CardKit.h"

#include "content/SettingsIcons.h"
#include "content/ShapeKit.h"
#include "content/WidgetKit.h"
#include "platform/engine/Scene.h"
#include "platform/render/Material.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "presentation/PopIn.h"

// The object called `name` is the dim, and the returned card is its child. To show or hide the
// whole dialog, switch the card's parent.
GameObject* CardKit::modalCard(GameObject* canvas, const std::string& name, const std::string& boxName) {
    WidgetKit kit(scene_);
    Image* dim = kit.blocker(canvas, name, look_.color("dim"));
    UiBox cardBox = look_.box(boxName);
    cardBox.color = look_.color("panel");
    Image* card = kit.panel(&dim->gameObject(), "card", cardBox, 60);
    card->outlineWidth = 8;
    card->outlineColor = look_.color("panelEdge");
    card->bottomEdge = 16;
    card->gameObject().addComponent<PopIn>();
    return &card->gameObject();
}

// Size and font come from the look, but its anchor and position are replaced. The centre lies 10
// below the card's top edge, so a ribbon 120 high stands 50 above the edge and hangs 70 below it.
UiBox CardKit::ribbonOnTop(const std::string& colorName) const {
    UiBox box = look_.box("resultRibbon");
    box.color = look_.color(colorName);
    box.anchor = {0, 1};
    box.at = {0, -10};
    return box;
}

Image* CardKit::ribbon(GameObject* card, const std::string& title, const UiBox& box) {
    WidgetKit kit(scene_);
    Image* r = kit.panel(card, "ribbon", box, 40);
    r->bottomEdge = 14;
    r->outlineWidth = 6;
    r->outlineColor = Color::white();
    kit.text(&r->gameObject(), "title", title,
             WidgetKit::at({}, {0, 4}, {box.size.x - 40, box.size.y}, Color::white(), box.fontSize),
             look_.color("text"))
        ->outlineWidth = 8;
    return r;
}

// The width is fixed at 720, so longer texts need more height from the caller.
Text* CardKit::body(GameObject* card, const std::string& textName, float y, float height) {
    WidgetKit kit(scene_);
    Text* t = kit.text(card, "body", look_.text(textName),
                       WidgetKit::at({}, {0, y}, {720, height}, Color::white(), 46), look_.color("textDark"));
    t->outlineWidth = 0;
    t->shadowOffset = {0, 0};
    t->bold = false;
    return t;
}

// The gradient runs from the named colour to a lighter shade of it, so one colour name sets the
// whole button.
Button* CardKit::action(GameObject* card, const std::string& name, const std::string& boxName,
                        const std::string& colorName, const std::string& textName,
                        std::function<void()> press) {
    WidgetKit kit(scene_);
    UiBox box = look_.box(boxName);
    box.color = look_.color(colorName);
    Button* b = kit.button(card, name, box, std::move(press));
    b->material = Material::gradient(box.color, ShapeKit::lighter(box.color, 0.3f));
    kit.text(&b->gameObject(), "label", look_.text(textName),
             WidgetKit::at({}, {0, 4}, {box.size.x - 40, box.size.y - 20}, Color::white(), box.fontSize),
             look_.color("text"))
        ->outlineWidth = 6;
    return b;
}

Button* CardKit::closeButton(GameObject* card, const std::string& name, std::function<void()> press) {
    WidgetKit kit(scene_);
    UiBox box = look_.box("closeButton");
    box.color = look_.color("close");
    Button* close = kit.button(card, name, box, std::move(press));
    close->shape = Shape::circle();
    close->shadowSoftness = 0;
    close->bottomEdge = 0;
    close->outlineWidth = 6;
    close->outlineColor = Color::white();
    // The cross is sized by the box's height alone, half of it.
    SettingsIcons::cross(kit, &close->gameObject(), {}, box.size.y * 0.5f);
    return close;
}
