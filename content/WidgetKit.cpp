/*
 * Turns a UiBox into a scene object with one widget on it. The private object() creates and places
 * the object, and image, text and button then add their component and copy the anchor, size and
 * styling that all controls of that kind share. Only buttons and the blocker are set up here to
 * take presses; groups and images are explicitly left out.
 */
#include "content/WidgetKit.h"

#include "platform/engine/Scene.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"

GameObject* WidgetKit::object(GameObject* parent, const std::string& name, const UiBox& box) {
    GameObject* obj = scene_.createObject(name, parent);
    // Only the offset goes into the transform. The anchor belongs to the widget, so each caller
    // must copy it from the box after adding its component.
    obj->transform().setLocalPosition({box.at.x, box.at.y, 0});
    return obj;
}

GameObject* WidgetKit::group(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 at) {
    // A group is a transparent rect of no size, so its children lay out around its point; being a widget,
    // it shows in the interface state with its visibility.
    GameObject* obj = scene_.createObject(name, parent);
    obj->transform().setLocalPosition({at.x, at.y, 0});
    auto* holder = obj->addComponent<Image>();
    holder->color = Color::white().withAlpha(0);
    // Even without a size or colour the holder is a widget, so it is kept out of press handling.
    holder->raycastTarget = false;
    holder->size = {0, 0};
    holder->anchor = anchor;
    return obj;
}

Image* WidgetKit::image(GameObject* parent, const std::string& name, const UiBox& box, Shape shape) {
    auto* img = object(parent, name, box)->addComponent<Image>();
    img->anchor = box.anchor;
    img->size = box.size;
    img->color = box.color;
    img->shape = std::move(shape);
    // Decoration by default: a caller that wants the image to catch presses has to set this
    // afterwards.
    img->raycastTarget = false;
    return img;
}

Image* WidgetKit::panel(GameObject* parent, const std::string& name, const UiBox& box, float radius) {
    Image* img = image(parent, name, box, Shape::roundedBox(radius));
    img->shadowSoftness = 24;
    img->shadowOffset = {0, -12};
    return img;
}

// The text colour comes from the separate argument; the colour in the box is ignored, while its
// font size is used only here.
Text* WidgetKit::text(GameObject* parent, const std::string& name, const std::string& value, const UiBox& box,
                      Color color) {
    auto* t = object(parent, name, box)->addComponent<Text>();
    t->anchor = box.anchor;
    t->size = box.size;
    t->setText(value);
    t->fontSize = box.fontSize;
    t->color = color;
    t->outlineColor = Color::hex(0x1d2433, 0.85f);
    return t;
}

Button* WidgetKit::button(GameObject* parent, const std::string& name, const UiBox& box,
                          std::function<void()> onClick) {
    auto* b = object(parent, name, box)->addComponent<Button>();
    b->anchor = box.anchor;
    b->size = box.size;
    b->color = box.color;
    // The shorter side sets the rounding, so a 200 by 100 button gets a radius of 30 and long
    // buttons keep the same corners as short ones.
    b->setCornerRadius(std::min(box.size.x, box.size.y) * 0.3f);
    b->bottomEdge = 14;
    b->outlineWidth = 5;
    b->outlineColor = Color::hex(0x1d2433, 0.35f);
    b->shadowSoftness = 18;
    b->shadowOffset = {0, -10};
    b->onClick = std::move(onClick);
    return b;
}

Image* WidgetKit::blocker(GameObject* parent, const std::string& name, Color color) {
    auto* img = scene_.createObject(name, parent)->addComponent<Image>();
    // Far larger than any screen, so it covers every aspect ratio.
    img->size = {4000, 4000};
    img->color = color;
    img->shape = Shape::box();
    // This is what stops a press from reaching the controls behind; the colour may be fully
    // transparent without changing it.
    img->raycastTarget = true;
    return img;
}

UiBox WidgetKit::at(Vec2 anchor, Vec2 position, Vec2 size, Color color, float fontSize) {
    UiBox b;
    b.anchor = anchor;
    b.at = position;
    b.size = size;
    b.color = color;
    b.fontSize = fontSize;
    return b;
}
