/*
 * Fills a modal card with the presentation of fighter levels. The two stat plates are made once
 * and shared, and above them lies a stack of hidden cards, one for each level of each family,
 * whose figures are written over the plates. The cards are stored in refs by family and level,
 * next to the plate texts and the area, for the code that shows them. Portraits are not drawn
 * during the build: each is left to a callback that runs when its card is first shown, which needs
 * the scene and the catalogue to be still alive then.
 */
#include "content/CardAreaBuilder.h"

#include "content/BuildOnEnable.h"

#include "army/ArmyManager.h"
#include "content/CardKit.h"
#include "content/FighterBuilder.h"
#include "content/ManagerCall.h"
#include "content/PortraitKit.h"
#include "content/UiBuilder.h"
#include "content/WidgetKit.h"
#include "flow/GameController.h"
#include "platform/engine/Scene.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"

namespace {

// The plates are centred at -175 and 175, so each runs from 10 to 340 on its side with a gap of 20
// between them.
constexpr float plateX = 175, plateWidth = 330, plateHeight = 150;

// A former value of 0 or less means there is nothing to compare with, and the new figure stands
// alone without an arrow.
std::string change(int32_t before, int32_t now) {
    std::string after = GameController::numberFormatter(now);
    return before > 0 ? GameController::numberFormatter(before) + " \u2192 " + after : after;
}

}  // namespace

// position counts from 0, while the object name and the badge count from 1: position 0 gives the
// family's stem followed by 1. The portrait callback keeps a reference into kind, so that vector
// must outlive the card and must not be reallocated.
GameObject* CardAreaBuilder::levelCard(GameObject* parent, const std::vector<UnitLevel>& kind,
                                       size_t position, const FighterFamily& family, float statsY) {
    WidgetKit kit(scene_);
    const UnitLevel& level = kind[position];
    int number = static_cast<int>(position) + 1;
    GameObject* c = kit.group(parent, std::string(family.cardStem) + std::to_string(number));
    const UiBox& portrait = look_.box("cardPortrait");
    // Framed like the arena's cells, the fighter as large as its card allows; drawn when first shown.
    Image* frame = kit.image(
        c, "frame",
        WidgetKit::at({}, portrait.at, {portrait.size.x + 60, portrait.size.y + 60}, Color::hex(0xdbe4ff)),
        Shape::roundedBox(60));
    frame->outlineWidth = 6;
    frame->outlineColor = Color::white();
    Scene* scene = &scene_;
    const UnitCatalogueData* units = &units_;
    // Pixels per sketch unit. A portrait 400 high gives 250, so a fighter reaches about 225 from
    // the centre, just inside the frame's half height of 230.
    float pixels = portrait.size.y / 1.6f;  // sketch units reach at most about 0.9 from the centre
    // The lambda captures the scene and catalogue pointers rather than `this`, so it still works
    // after the builder itself is gone.
    frame->gameObject().addComponent<BuildOnEnable>()->build = [scene, units, &level, pixels](GameObject& f) {
        WidgetKit lazy(*scene);
        PortraitKit::draw(lazy, &f, FighterBuilder(*units).sketchOf(level), {}, pixels, units->allyTeam);
    };
    Image* badge = kit.image(
        c, "badge",
        WidgetKit::at({}, {portrait.at.x - portrait.size.x * 0.5f, portrait.at.y - portrait.size.y * 0.45f},
                      {110, 110}, units_.allyTeam),
        Shape::circle());
    badge->outlineWidth = 7;
    badge->outlineColor = Color::white();
    kit.text(&badge->gameObject(), "level", std::to_string(number),
             WidgetKit::at({}, {}, {90, 90}, Color::white(), 60), look_.color("text"))
        ->outlineWidth = 5;
    // The title is centred 85 under the portrait and is 90 high, so it starts 40 below the
    // portrait, 10 clear of the frame, which reaches 30 below.
    kit.text(c, "title", level.title,
             WidgetKit::at({}, {0, portrait.at.y - portrait.size.y / 2 - 85}, {640, 90}, Color::white(), 72),
             look_.color("textDark"));
    // What the merge gained, on the two plates.
    const CatalogueEntry* before = position > 0 ? &kind[position - 1].record : nullptr;
    for (bool attack : {true, false}) {
        int32_t now = attack ? level.record.attack : level.record.life;
        // The first level has no predecessor: was stays 0, and change() then writes the new figure
        // alone.
        int32_t was = before ? (attack ? before->attack : before->life) : 0;
        // The 70 high box is centred 20 above the plate's middle, which leaves the lower part of
        // the plate to the exact figure.
        Text* t = kit.text(c, attack ? "attackChange" : "lifeChange", change(was, now),
                           WidgetKit::at({}, {attack ? -plateX : plateX, statsY + 20}, {plateWidth - 30, 70},
                                         Color::white(), 52),
                           look_.color("text"));
        t->outlineWidth = 5;
    }
    // The cards of all levels occupy the same place, so each starts hidden.
    c->setActive(false);
    return c;
}

// The plates hang on the modal card itself, not on a level's card, so they stay visible whichever
// level is shown. Their two value texts go into refs.
void CardAreaBuilder::plates(UiRefs& refs, GameObject* card, float statsY) {
    WidgetKit kit(scene_);
    for (bool attack : {true, false}) {
        float x = attack ? -plateX : plateX;
        Image* plate = kit.panel(card, attack ? "attackPlate" : "lifePlate",
                                 WidgetKit::at({}, {x, statsY}, {plateWidth, plateHeight},
                                               Color::hex(attack ? 0xff6b6b : 0x51cf66)),
                                 50);
        plate->bottomEdge = 8;
        GameObject* p = &plate->gameObject();
        kit.text(p, "caption", look_.text(attack ? "attack" : "life"),
                 WidgetKit::at({}, {0, plateHeight / 2 + 30}, {300, 50}, Color::white(), 38),
                 look_.color("textDark"));
        // The exact figure, under the change the card writes over the plate.
        Text* value = kit.text(p, attack ? "attackText" : "lifeText", "0",
                               WidgetKit::at({}, {0, -42}, {plateWidth - 40, 46}, Color::white(), 34),
                               Color::white().withAlpha(0.9f));
        value->outlineWidth = 3;
        (attack ? refs.attackText : refs.lifeText) = value;
    }
}

void CardAreaBuilder::build(UiRefs& refs, GameObject* c) {
    WidgetKit kit(scene_);
    CardKit cardKit(scene_, look_);
    // The parent holds both the dim and the card, so switching it off hides the two together.
    GameObject* area = c->parent();
    cardKit.ribbon(c, look_.text("newFighter"), cardKit.ribbonOnTop("victory"));

    const UiBox& ok = look_.box("cardOkButton");
    // Keeps the plates above the button: with a button at y -400 that is 120 high, its top is -340
    // and statsY is -230, so the 150 high plates end at -305, 35 clear of it.
    float statsY = ok.at.y + ok.size.y / 2 + 110;
    plates(refs, c, statsY);  // first: each card writes over them
    GameObject* cards = kit.group(c, "cards");
    // Cards are appended in level order, so index p within a family is level p + 1. Calling
    // build() twice with the same refs would append a second set.
    for (const FighterFamily& family : fighterFamilies) {
        const std::vector<UnitLevel>& levels = units_.levels(family.id);
        for (size_t p = 0; p < levels.size(); ++p)
            refs.cards[indexOf(family.id)].push_back(levelCard(cards, levels, p, family, statsY));
    }

    // The strings are, in order, the object's name, the look's box, its colour and its text.
    cardKit.action(c, "cardOkButton", "cardOkButton", "continue", "ok",
                   managerCall(game_, &GameController::Managers::armyManager, &ArmyManager::hideCardArea));
    area->setActive(false);
    refs.cardArea = area;
}
