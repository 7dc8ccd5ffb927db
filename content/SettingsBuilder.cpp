/*
 * Builds the gear button and the contents of the settings panel from the boxes, colours and words
 * held in the look, and wires each control to a GameButtonManager method. button() and panel() are
 * separate entry points; panel() calls switchTile() twice and linkButton() three times, then adds
 * the close control and hides the whole panel. What is needed after building goes out through
 * UiRefs: the gear button, the two switches, their off markers and the panel. A box's own colour
 * is overwritten with a named look colour before a control is made from it here.
 */
#include "content/SettingsBuilder.h"

#include "content/CardKit.h"
#include "content/ManagerCall.h"
#include "content/SettingsIcons.h"
#include "content/ShapeKit.h"
#include "content/UiBuilder.h"
#include "content/WidgetKit.h"
#include "platform/engine/Scene.h"
#include "platform/render/Material.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "ui/GameButtonManager.h"
#include "ui/PreparationControl.h"

namespace {
// Click handler for one GameButtonManager method, which must take no arguments and return nothing.
// A click that needs two calls combines two handlers, as linkButton() does for the restart.
std::function<void()> buttons(const GameContext& game, void (GameButtonManager::*operation)()) {
    return managerCall(game, &GameController::Managers::gameButtonManager, operation);
}

// A pill with a word on it: the ON and OFF tags of the switches.
Image* tag(WidgetKit& kit, GameObject* parent, const std::string& name, const std::string& word, Vec2 at,
           Color color, Color textColor) {
    // The size is fixed on purpose: switchTile() puts the OFF tag at the same point as the ON tag,
    // and equal pills cover each other exactly.
    Image* pill = kit.panel(parent, name, WidgetKit::at({}, at, {150, 62}, color), 31);
    pill->shadowSoftness = 0;
    pill->outlineWidth = 5;
    pill->outlineColor = Color::white();
    kit.text(&pill->gameObject(), "label", word, WidgetKit::at({}, {0, 2}, {140, 56}, Color::white(), 40),
             textColor)
        ->outlineWidth = 4;
    return pill;
}
}  // namespace

const std::vector<std::string>& SettingsBuilder::boxNames() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<std::string> names{"settingsButton", "settingsCard", "settingsSwitch",
                                                "settingsLink", "closeButton"};
    return names;
}

const std::vector<std::string>& SettingsBuilder::colorNames() {
    static const std::vector<std::string> names{"settingsButton", "switchFace",  "switchOn", "switchOff",
                                                "link",           "restartLink", "close"};
    return names;
}

const std::vector<std::string>& SettingsBuilder::textNames() {
    // Each of these keys is fetched with look_.text() in this builder; a new caption needs its key
    // here as well.
    static const std::vector<std::string> names{"settings", "sound",   "vibration", "on",
                                                "off",      "contact", "privacy",   "restart"};
    return names;
}

void SettingsBuilder::button(UiRefs& refs, GameObject* topBar) {
    WidgetKit kit(scene_);
    UiBox box = look_.box("settingsButton");
    // The box is a copy, so the look stays unchanged. The gradient further down reads this colour,
    // so it must be set first.
    box.color = look_.color("settingsButton");
    Button* b = kit.button(topBar, "settingsButton", box, buttons(game_, &GameButtonManager::showSettings));
    b->shape = Shape::circle();
    b->shadowSoftness = 0;  // the soft shadow is a box: wrong under a round button
    b->bottomEdge = 0;
    b->outlineWidth = 5;
    b->outlineColor = Color::white().withAlpha(0.85f);
    b->material = Material::gradient(box.color, ShapeKit::lighter(box.color, 0.3f));
    SettingsIcons::gear(kit, &b->gameObject(), {}, box.size.y * 0.62f);
    // Settings are changed while preparing; a restart in the middle of a fight would race its result.
    b->gameObject().addComponent<PreparationControl>();
    refs.settingsButton = &b->gameObject();
}

// Adds the picture, the ON tag and then the off marker, an order that lets the marker cover the
// earlier two. The flag `sound` picks the click method, the icon and the marker's name together.
// Returns the tile and stores the marker through offMarker, which must not be null.
GameObject* SettingsBuilder::switchTile(GameObject* card, const std::string& name, const std::string& caption,
                                        float x, bool sound, GameObject** offMarker) {
    WidgetKit kit(scene_);
    UiBox box = look_.box("settingsSwitch");
    box.at.x = x;
    box.color = look_.color("switchFace");
    Button* tile = kit.button(
        card, name, box,
        buttons(game_, sound ? &GameButtonManager::soundOnOff : &GameButtonManager::vibrationOnOff));
    tile->material = Material::gradient(box.color, ShapeKit::lighter(box.color, 0.3f));
    tile->setCornerRadius(56);
    GameObject* t = &tile->gameObject();
    // Icon and tag share the tile's height. In a tile 200 high the icon is 100 high and centred at
    // 24, so it spans -26 to 74; the 62-high tag is centred at -64 and spans -95 to -33, clear of
    // the icon and of the lower edge at -100.
    const Vec2 iconAt{0, box.size.y * 0.12f};
    const float icon = box.size.y * 0.5f;
    if (sound)
        SettingsIcons::speaker(kit, t, iconAt, icon);
    else
        SettingsIcons::vibratingPhone(kit, t, iconAt, icon);
    const Vec2 tagAt{0, -box.size.y * 0.32f};
    tag(kit, t, "onTag", look_.text("on"), tagAt, look_.color("switchOn"), look_.color("text"));

    // Drawn over the icon and the ON tag while the setting is off.
    GameObject* marker = kit.group(t, sound ? "soundsOff" : "vibrationOff");
    // As large as the tile and with the same corner radius of 56, so the dimming ends at the
    // tile's edge. Change both radii together.
    kit.image(marker, "dim", WidgetKit::at({}, {}, box.size, Color::hex(0x1d2433, 0.35f)),
              Shape::roundedBox(56));
    SettingsIcons::slash(kit, marker, iconAt, icon * 1.05f, look_.color("switchOff"));
    tag(kit, marker, "offTag", look_.text("off"), tagAt, look_.color("switchOff"), look_.color("text"));
    marker->setActive(false);  // the controller shows it at start-up when the setting is off
    *offMarker = marker;

    // A child of the card, not of the tile, so the marker does not dim it. The box is 64 high and
    // centred 48 under the tile's lower edge, which leaves a gap of 16.
    Text* label = kit.text(card, name + "Caption", caption,
                           WidgetKit::at({}, {x, box.at.y - box.size.y / 2 - 48}, {box.size.x + 40, 64},
                                         Color::white(), box.fontSize),
                           look_.color("textDark"));
    label->outlineWidth = 0;  // dark on the light card: plain reads best
    label->shadowOffset = {};
    return t;
}

// The name selects the colour, the click action and the icon in separate tests, so it must be
// mailButton, privacyButton or restartButton. A further link needs its own case in each test.
GameObject* SettingsBuilder::linkButton(GameObject* card, const std::string& name, const std::string& caption,
                                        float x) {
    WidgetKit kit(scene_);
    UiBox box = look_.box("settingsLink");
    box.at.x = x;
    const bool restart = name == "restartButton";
    box.color = look_.color(restart ? "restartLink" : "link");
    std::function<void()> onClick;
    if (restart) {
        // The panel closes over the level it restarts.
        onClick = [hide = buttons(game_, &GameButtonManager::hideSettings),
                   again = buttons(game_, &GameButtonManager::restart)] {
            hide();
            again();
        };
    } else {
        onClick = buttons(game_, name == "mailButton" ? &GameButtonManager::sendEmail
                                                      : &GameButtonManager::showPrivacyPolicy);
    }
    Button* b = kit.button(card, name, box, std::move(onClick));
    b->material = Material::gradient(box.color, ShapeKit::lighter(box.color, 0.3f));
    b->setCornerRadius(44);
    GameObject* obj = &b->gameObject();
    // With a box 200 high the icon spans -24 to 76 and the label, 52 high and centred at -60,
    // spans -86 to -34.
    const Vec2 iconAt{0, box.size.y * 0.13f};
    const float icon = box.size.y * 0.5f;
    if (name == "mailButton")
        SettingsIcons::envelope(kit, obj, iconAt, icon);
    else if (name == "privacyButton")
        SettingsIcons::shield(kit, obj, iconAt, icon);
    else
        SettingsIcons::restartArrow(kit, obj, iconAt, icon);
    kit.text(obj, "label", caption,
             WidgetKit::at({}, {0, -box.size.y * 0.3f}, {box.size.x - 16, box.size.y * 0.26f}, Color::white(),
                           box.fontSize),
             look_.color("text"))
        ->outlineWidth = 4;
    return obj;
}

// The card must already hang under the panel object, because its parent is what gets hidden and
// published at the end.
void SettingsBuilder::panel(UiRefs& refs, GameObject* card) {
    CardKit cards(scene_, look_);
    UiBox ribbonBox = look_.box("resultRibbon");
    UiBox cardBox = look_.box("settingsCard");
    // Keeps the ribbon's centre 20 under the card's top edge whatever the card's height: 1000
    // gives 480.
    ribbonBox.at.y = cardBox.size.y / 2 - 20;
    ribbonBox.color = look_.color("switchFace");
    cards.ribbon(card, look_.text("settings"), ribbonBox);

    // Tiles centred at plus and minus 0.6 of their width leave a gap of 0.2 widths: for a width of
    // 200, centres at -120 and 120 and 40 between them.
    const float switchX = look_.box("settingsSwitch").size.x * 0.6f;
    refs.soundButton = switchTile(card, "soundButton", look_.text("sound"), -switchX, true, &refs.soundsOff);
    refs.vibrationButton =
        switchTile(card, "vibrationButton", look_.text("vibration"), switchX, false, &refs.vibrationOff);

    // The middle link stays at 0, so a step of 1.15 widths leaves 0.15 between neighbours, or 30
    // for a width of 200.
    const float linkX = look_.box("settingsLink").size.x * 1.15f;
    linkButton(card, "mailButton", look_.text("contact"), -linkX);
    linkButton(card, "privacyButton", look_.text("privacy"), 0);
    linkButton(card, "restartButton", look_.text("restart"), linkX);

    cards.closeButton(card, "settingsCloseButton", buttons(game_, &GameButtonManager::hideSettings));

    GameObject* settings = card->parent();
    settings->setActive(false);
    refs.settings = settings;
}
