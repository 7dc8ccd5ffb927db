/*
 * Lays out the advertising canvas as two separate trees, a banner strip and a full-screen page,
 * and connects both to one AdScreen component on the canvas. The buttons call straight into that
 * component, while the objects it has to reach later are collected in a SceneParts value that the
 * building methods fill and build() hands to wire() at the end. Sizes, colours and wording come
 * from the look where it names them; the rest is fixed here or computed from those boxes. Both
 * trees are switched off once they are complete.
 */
#include "content/AdScreenBuilder.h"

#include "content/ShapeKit.h"
#include "content/UiIcons.h"
#include "content/WidgetKit.h"
#include "platform/engine/Scene.h"
#include "platform/render/Material.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"
#include "services/AdScreen.h"

// The boxes that the methods below read from the look. The list is a function-local static, so the
// returned reference stays valid after the call.
const std::vector<std::string>& AdScreenBuilder::boxNames() {
    static const std::vector<std::string> names{"adBanner", "adCloseButton", "adCtaButton", "adTitle"};
    return names;
}

// The ad's own colours; the labels also use the look's general "text" colour, which is not listed
// here.
const std::vector<std::string>& AdScreenBuilder::colorNames() {
    static const std::vector<std::string> names{"adTop", "adBottom", "adCta", "adCtaTop", "adBannerFace"};
    return names;
}

const std::vector<std::string>& AdScreenBuilder::textNames() {
    static const std::vector<std::string> names{"adTitle",       "adCta",        "adPitch",
                                                "adBannerTitle", "adBannerPlay", "adLabel"};
    return names;
}

AdScreen* AdScreenBuilder::build() {
    GameObject* canvas = scene_.createObject("AdCanvas");
    canvas->addComponent<Canvas>()->sortingOrder = canvasOrder;
    // The view has to exist before the two trees, because their button callbacks capture it by
    // reference.
    auto* view = canvas->addComponent<AdScreen>();
    AdScreen::SceneParts parts;
    banner(*view, parts, canvas);
    screen(*view, parts, canvas);  // after the banner: a full-screen ad covers it
    // Wiring comes last: banner() fills adBanner and bannerTagline, screen() and closeButton()
    // fill the other parts, and before that the pointers are not set.
    view->wire(parts);
    return view;
}

// The small "Ad" tag every ad carries.
void AdScreenBuilder::adLabel(GameObject* parent, Vec2 anchor, Vec2 at, float height) {
    WidgetKit kit(scene_);
    // All measures follow from height, so one method serves both ads: 60 on the full screen gives
    // a tag of 102 by 60 with corners of 18 and text of 37.2, and 26 on the banner gives one of
    // 44.2 by 26.
    Image* tag = kit.panel(parent, "adLabel",
                           WidgetKit::at(anchor, at, {height * 1.7f, height}, Color::hex(0x1d2433, 0.75f)),
                           height * 0.3f);
    tag->shadowSoftness = 0;
    kit.text(&tag->gameObject(), "adLabelText", look_.text("adLabel"),
             WidgetKit::at({}, {}, {height * 1.5f, height * 0.9f}, Color::white(), height * 0.62f),
             Color::white())
        ->outlineWidth = 0;
}

// Draws a disc with a sword and a level badge, all in proportion to size. At size 150 the outline
// is 10.5 and the badge is 57 across, centred 54 right of and 54 below the middle. The level
// changes just the number on the badge; a bigger fighter needs a bigger size from the caller.
void AdScreenBuilder::fighter(GameObject* parent, const std::string& name, Vec2 at, float size, int level) {
    WidgetKit kit(scene_);
    Image* body =
        kit.image(parent, name, WidgetKit::at({}, at, {size, size}, Color::hex(0x2f7ff0)), Shape::circle());
    body->outlineWidth = size * 0.07f;
    body->outlineColor = Color::white();
    GameObject* b = &body->gameObject();
    UiIcons::sword(kit, b, {0, 0}, size * 0.72f);
    Image* badge = kit.image(
        b, "badge",
        WidgetKit::at({}, {size * 0.36f, -size * 0.36f}, {size * 0.38f, size * 0.38f}, Color::hex(0xffd43b)),
        Shape::circle());
    badge->outlineWidth = size * 0.04f;
    badge->outlineColor = Color::white();
    kit.text(&badge->gameObject(), "level", std::to_string(level),
             WidgetKit::at({}, {}, {size * 0.3f, size * 0.3f}, Color::white(), size * 0.26f),
             Color::hex(0x1d2433))
        ->outlineWidth = 0;
}

// Two fighters of level 1 merge into one of level 2: the game in one picture.
void AdScreenBuilder::mergePicture(GameObject* parent, Vec2 at) {
    WidgetKit kit(scene_);
    // The parts are placed relative to this group, so the picture moves as a whole with `at`. From
    // left to right they span -465 to -315 (first fighter), -305 to -215 (plus), -205 to -55
    // (second fighter), -5 to 85 (arrow) and 115 to 385 (merged fighter), so changing one size
    // means checking its neighbours.
    GameObject* g = kit.group(parent, "adPicture", {}, at);
    // The glow is created first so that it lies behind the figures.
    kit.image(g, "glow", WidgetKit::at({}, {250, 0}, {470, 470}, Color::white().withAlpha(0.18f)),
              Shape::star(14, 0.62f));
    fighter(g, "fighterA", {-390, 20}, 150, 1);
    fighter(g, "fighterB", {-130, 20}, 150, 1);
    Text* plus = kit.text(g, "plus", "+", WidgetKit::at({}, {-260, 20}, {90, 120}, Color::white(), 110),
                          Color::white());
    plus->outlineWidth = 6;
    Image* arrow = kit.image(g, "arrow", WidgetKit::at({}, {40, 20}, {90, 90}, Color::hex(0xffd43b)),
                             Shape::polygon(3, -90));
    arrow->outlineWidth = 5;
    arrow->outlineColor = Color::white();
    fighter(g, "fighterMerged", {250, 20}, 270, 2);
}

void AdScreenBuilder::closeButton(AdScreen& view, AdScreen::SceneParts& parts, GameObject* parent) {
    WidgetKit kit(scene_);
    // Taken as a copy, since the colour is replaced here and the look is const.
    UiBox box = look_.box("adCloseButton");
    box.color = Color::hex(0x1d2433, 0.8f);
    // The callback outlives this method and keeps a reference to the view, so the view must live
    // as long as the button. Both belong to the same canvas tree.
    Button* close = kit.button(parent, "adCloseButton", box, [&view] { view.closeAd(); });
    close->shape = Shape::circle();
    close->shadowSoftness = 0;
    close->bottomEdge = 0;
    close->outlineColor = Color::white().withAlpha(0.9f);
    // Two equal bars turned 45 degrees either way make the cross. They scale with the box: one of
    // 100 by 100 gives bars of 55 by 11 with corners of 5.
    for (float angle : {45.0f, -45.0f}) {
        Image* bar =
            kit.image(&close->gameObject(), "cross",
                      WidgetKit::at({}, {}, {box.size.x * 0.55f, box.size.y * 0.11f}, Color::white()),
                      Shape::roundedBox(box.size.y * 0.05f));
        bar->gameObject().transform().setLocalRotation(angle);
    }
    parts.adCloseButton = &close->gameObject();
}

void AdScreenBuilder::screen(AdScreen& view, AdScreen::SceneParts& parts, GameObject* canvas) {
    WidgetKit kit(scene_);
    // Sized to the screen by the view every frame, so the controls anchored to its corners sit in the
    // screen's corners.
    Image* back = kit.blocker(canvas, "adScreen", Color::white());
    back->size = {Canvas::referenceWidth, Canvas::referenceHeight};
    back->material = Material::gradient(look_.color("adBottom"), look_.color("adTop"));
    GameObject* s = &back->gameObject();
    kit.image(s, "rays", WidgetKit::at({}, {0, 60}, {1500, 1500}, Color::white().withAlpha(0.07f)),
              Shape::star(16, 0.25f));

    // Anchor {-1, 1} is the top left corner, so the tag's centre lies 100 in from the left edge
    // and 80 down; the countdown below uses the middle of the top edge.
    adLabel(s, {-1, 1}, {100, -80}, 60);
    Text* countdown = kit.text(
        s, "adCountdown", "", WidgetKit::at({0, 1}, {0, -80}, {560, 80}, Color::white(), 48), Color::white());
    countdown->outlineWidth = 4;
    parts.adCountdown = countdown;
    closeButton(view, parts, s);

    const UiBox& titleBox = look_.box("adTitle");
    Text* title = kit.text(s, "adHeadline", look_.text("adTitle"), titleBox, Color::white());
    title->outlineWidth = 12;
    title->shadowOffset = {0, -10};
    // The tagline hangs under the headline and follows its box: for a title at y 500 that is 200
    // high, the tagline's centre is 500 - 100 - 50 = 350, and its 100 high box starts right at the
    // title's lower edge, 400. This holds while the title box is anchored to the centre, as the
    // tagline is. taglines() must not be empty, because front() needs a first entry.
    parts.adTagline = kit.text(
        s, "adTagline", AdScreen::taglines().front(),
        WidgetKit::at({}, {0, titleBox.at.y - titleBox.size.y / 2 - 50}, {960, 100}, Color::white(), 72),
        Color::hex(0xfff3bf));
    parts.adTagline->outlineWidth = 6;

    mergePicture(s, {0, -30});
    kit.text(s, "adPitch", look_.text("adPitch"), WidgetKit::at({}, {0, -290}, {900, 80}, Color::white(), 50),
             Color::white())
        ->outlineWidth = 5;

    GameObject* barObj = scene_.createObject("adProgress", s);
    barObj->transform().setLocalPosition({0, -420, 0});
    auto* bar = barObj->addComponent<Slider>();
    bar->size = {720, 44};
    bar->fillColor = look_.color("adCta");
    parts.adProgress = bar;

    // A copy again: the button's colour comes from the look's "adCta", whatever colour the box
    // carries, and also starts the gradient.
    UiBox cta = look_.box("adCtaButton");
    cta.color = look_.color("adCta");
    Button* play = kit.button(s, "adCtaButton", cta, [&view] { view.clickAd(); });
    play->material = Material::gradient(cta.color, look_.color("adCtaTop"));
    play->bottomEdge = 18;
    play->outlineWidth = 6;
    play->outlineColor = Color::white();
    // The label box is smaller than the button, to keep the text off its edges: a button of 480 by
    // 130 leaves 440 by 100, raised by 6.
    kit.text(&play->gameObject(), "label", look_.text("adCta"),
             WidgetKit::at({}, {0, 6}, {cta.size.x - 40, cta.size.y - 30}, Color::white(), cta.fontSize),
             look_.color("text"))
        ->outlineWidth = 7;

    // The view is a component of the canvas, not of this object, so hiding the page does not
    // switch the view off with it.
    s->setActive(false);
    parts.adScreen = s;
}

void AdScreenBuilder::banner(AdScreen& view, AdScreen::SceneParts& parts, GameObject* canvas) {
    WidgetKit kit(scene_);
    UiBox box = look_.box("adBanner");
    box.color = look_.color("adBannerFace");
    Button* strip = kit.button(canvas, "adBanner", box, [&view] { view.clickBanner(); });
    strip->setCornerRadius(18);
    strip->bottomEdge = 0;
    strip->outlineWidth = 3;
    strip->outlineColor = Color::hex(0x1d2433, 0.3f);
    strip->shadowSoftness = 10;
    strip->shadowOffset = {0, -4};
    GameObject* b = &strip->gameObject();
    // The contents are laid out from the strip's width and height, measured from its centre. The
    // worked numbers below take a strip of 900 by 100.
    const float h = box.size.y, w = box.size.x;

    // The icon is 80 wide with its centre at -395, so it runs from -435 to -355 and keeps 15 from
    // the strip's left edge at -450.
    Image* icon = kit.panel(
        b, "adBannerIcon",
        WidgetKit::at({}, {-w / 2 + h * 0.55f, 0}, {h * 0.8f, h * 0.8f}, look_.color("adBottom")), h * 0.2f);
    icon->material = Material::gradient(look_.color("adBottom"), look_.color("adTop"));
    icon->shadowSoftness = 0;
    UiIcons::sword(kit, &icon->gameObject(), {0, 0}, h * 0.6f);

    // The text starts right of the icon, at -345, and is 605 wide, ending at 260. The 190 held
    // back on the right is 25 of margin, 150 of play pill and a gap of 15; change it together with
    // the pill.
    float textLeft = -w / 2 + h * 1.05f, textWidth = w - h * 1.05f - 190;
    // Boxes are placed by their centre, hence textLeft plus half the width. The title spans -4 to
    // 38 in height and the tagline -36 to -4, so the two lines meet without overlapping.
    Text* title = kit.text(b, "adBannerTitle", look_.text("adBannerTitle"),
                           WidgetKit::at({}, {textLeft + textWidth / 2, h * 0.17f}, {textWidth, h * 0.42f},
                                         Color::white(), h * 0.36f),
                           Color::hex(0x1d2433));
    title->alignment = Text::Align::Left;
    title->outlineWidth = 0;
    title->shadowOffset = {0, 0};
    parts.bannerTagline = kit.text(b, "bannerTagline", AdScreen::taglines().front(),
                                   WidgetKit::at({}, {textLeft + textWidth / 2, -h * 0.2f},
                                                 {textWidth, h * 0.32f}, Color::white(), h * 0.26f),
                                   Color::hex(0x5c6b80));
    parts.bannerTagline->alignment = Text::Align::Left;
    parts.bannerTagline->outlineWidth = 0;
    parts.bannerTagline->shadowOffset = {0, 0};
    parts.bannerTagline->bold = false;

    // The pill is a picture, not a second button: clickBanner is attached to the strip as a whole.
    Image* playPill =
        kit.panel(b, "adBannerPlay",
                  WidgetKit::at({}, {w / 2 - 100, 0}, {150, h * 0.56f}, look_.color("adCta")), h * 0.28f);
    playPill->shadowSoftness = 0;
    kit.text(&playPill->gameObject(), "label", look_.text("adBannerPlay"),
             WidgetKit::at({}, {0, 2}, {130, h * 0.46f}, Color::white(), h * 0.32f), look_.color("text"))
        ->outlineWidth = 3;
    adLabel(b, {-1, 1}, {22, -14}, 26);

    b->setActive(false);
    parts.adBanner = b;
}
