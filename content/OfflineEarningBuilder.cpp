/*
 * Assembles the offline-earnings card from top to bottom: ribbon, chest drawing, body text, amount
 * plate, two claim buttons and a round close button. Boxes, colours and texts are looked up by
 * name in UiLook, while onOffline turns an OfflineEarningManager method into a button's handler.
 * panel() hands two things back through UiRefs, the amount text and the card's parent, and leaves
 * that parent inactive. The card must therefore already hang under its dim background when panel()
 * is called.
 */
#include "content/OfflineEarningBuilder.h"

#include "content/CardKit.h"
#include "content/ManagerCall.h"
#include "content/UiBuilder.h"
#include "content/UiIcons.h"
#include "content/WidgetKit.h"
#include "flow/GameController.h"
#include "flow/OfflineEarningManager.h"
#include "platform/engine/Scene.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"

const std::vector<std::string>& OfflineEarningBuilder::boxNames() {
    static const std::vector<std::string> names{"offlineCard", "offlineAmount", "offlineDoubleButton",
                                                "offlineClaimButton", "offlineCloseButton"};
    return names;
}

const std::vector<std::string>& OfflineEarningBuilder::colorNames() {
    static const std::vector<std::string> names{"offline", "close"};
    return names;
}

const std::vector<std::string>& OfflineEarningBuilder::textNames() {
    static const std::vector<std::string> names{"offlineTitle", "offlineBody", "offlineDouble",
                                                "offlineClaim"};
    return names;
}

namespace {
// Pairs the manager's member in Managers with the method to run, so each button names just its
// operation; only void methods without parameters fit.
std::function<void()> onOffline(const GameContext& game, void (OfflineEarningManager::*operation)()) {
    return managerCall(game, &GameController::Managers::offlineEarningManager, operation);
}
}  // namespace

void OfflineEarningBuilder::panel(UiRefs& refs, GameObject* card) {
    WidgetKit kit(scene_);
    CardKit cards(scene_, look_);
    cards.ribbon(card, look_.text("offlineTitle"), cards.ribbonOnTop("offline"));
    chest(card);
    cards.body(card, "offlineBody", 20, 130);

    UiBox amountBox = look_.box("offlineAmount");
    // A corner radius of half the height gives the plate fully round ends.
    Image* plate = kit.panel(card, "amountPlate",
                             WidgetKit::at({}, amountBox.at, amountBox.size, Color::hex(0x1d2433, 0.1f)),
                             amountBox.size.y / 2);
    UiIcons::coin(kit, &plate->gameObject(), {-amountBox.size.x / 2 + amountBox.size.y * 0.55f, 0},
                  amountBox.size.y * 0.85f);
    // The text box starts one plate height from the left edge, clear of the coin's centre, and
    // stops 0.3 heights short of the right edge. On a 400 by 100 plate it is 270 wide, centred at
    // 35, and so runs from -100 to 170.
    Text* amount = kit.text(&plate->gameObject(), "offlineEarningVal", "0",
                            WidgetKit::at({}, {amountBox.size.y * 0.35f, 0},
                                          {amountBox.size.x - amountBox.size.y * 1.3f, amountBox.size.y},
                                          Color::white(), amountBox.fontSize),
                            Color::hex(0xffd43b));
    amount->outlineWidth = 7;
    refs.offlineEarningVal = amount;

    GameObject* twice =
        &cards
             .action(card, "offlineDoubleButton", "offlineDoubleButton", "ad", "offlineDouble",
                     onOffline(game_, &OfflineEarningManager::claimOfflineEarningAd))
             ->gameObject();
    const UiBox& twiceBox = look_.box("offlineDoubleButton");
    float icon = twiceBox.size.y * 0.36f;
    UiIcons::play(kit, twice, {-twiceBox.size.x / 2 + twiceBox.size.y * 0.5f, 4}, icon);
    // The label moves over to make room for the icon.
    if (auto* label = twice->find("label")->getComponent<Text>()) {
        // Moving the centre right by 0.8 icons and narrowing by 1.6 keeps the right edge of a
        // centred label in place and gives up space on the left only. With a button 100 high the
        // icon is 36, the shift 28.8 and the width lost 57.6.
        label->transform().setLocalPosition({icon * 0.8f, 4, 0});
        label->size.x -= icon * 1.6f;
    }
    cards.action(card, "offlineClaimButton", "offlineClaimButton", "continue", "offlineClaim",
                 onOffline(game_, &OfflineEarningManager::claimOfflineEarningNormal));

    // A copy, since the look is shared and const and the colour is set here.
    UiBox closeBox = look_.box("offlineCloseButton");
    closeBox.color = look_.color("close");
    Button* close = kit.button(card, "offlineCloseButton", closeBox,
                               onOffline(game_, &OfflineEarningManager::closeOfflineEarningPanel));
    close->shape = Shape::circle();
    close->bottomEdge = 8;
    close->outlineWidth = 6;
    close->outlineColor = Color::white();
    kit.text(&close->gameObject(), "label", "\u00d7",
             WidgetKit::at({}, {0, 6}, closeBox.size, Color::white(), closeBox.fontSize), look_.color("text"))
        ->outlineWidth = 0;

    // Switching off the parent hides the card together with its backdrop, so whoever shows the
    // offer must activate this object and not the card.
    GameObject* dim = card->parent();
    dim->setActive(false);
    refs.offlineEarningPanel = dim;
}

// A chest brimming with gold: what the army gathered while the player was away.
void OfflineEarningBuilder::chest(GameObject* card) {
    WidgetKit kit(scene_);
    GameObject* g = kit.group(card, "chest", {}, {0, 230});
    kit.image(g, "glow", WidgetKit::at({}, {0, 10}, {420, 420}, Color::hex(0xffd43b, 0.22f)),
              Shape::star(12, 0.55f));
    // The coin centres lie at y 60 to 100, above the box's top edge at -40 + 85 = 45, which makes
    // the gold look heaped over the rim.
    for (Vec2 at : {Vec2{-80, 60}, Vec2{0, 80}, Vec2{80, 60}, Vec2{-40, 100}, Vec2{40, 100}})
        UiIcons::coin(kit, g, at, 90);
    Image* box = kit.image(g, "box", WidgetKit::at({}, {0, -40}, {300, 170}, Color::hex(0xb0672a)),
                           Shape::roundedBox(26));
    box->outlineWidth = 8;
    box->outlineColor = Color::hex(0x6b3a12);
    box->bottomEdge = 12;
    kit.image(g, "band", WidgetKit::at({}, {0, -10}, {300, 30}, Color::hex(0xffd43b)), Shape::box());
    // The lock spans y -63 to 3 and the band -25 to 5, so the lock hangs from the band.
    Image* lock = kit.image(g, "lock", WidgetKit::at({}, {0, -30}, {56, 66}, Color::hex(0xffd43b)),
                            Shape::roundedBox(14));
    lock->outlineWidth = 5;
    lock->outlineColor = Color::hex(0xe67700);
}
