/*
 * Assembles the game's interface as one tree of objects under a canvas and hands back the pointers
 * that other code needs in a UiRefs. Each step reads layout, colours and texts from the shared
 * look by name, makes its widgets through WidgetKit or a specialised builder, and fills its own
 * part of the UiRefs. The name lists say which keys the look must hold for those reads to succeed.
 * Steps run in drawing order, since later siblings cover earlier ones, and some need pointers that
 * an earlier step stored. Buttons capture the game context by reference and look up the controller
 * when pressed, so the context must outlive them.
 */
#include "content/UiBuilder.h"

#include "army/ArmyManager.h"
#include "battle/RocketManager.h"
#include "content/AdScreenBuilder.h"
#include "content/CardAreaBuilder.h"
#include "content/CardKit.h"
#include "content/CelebrationBuilder.h"
#include "content/DialogBuilder.h"
#include "content/FamilyArt.h"
#include "content/ManagerCall.h"
#include "content/OfflineEarningBuilder.h"
#include "content/RateUsBuilder.h"
#include "content/RewardWheelBuilder.h"
#include "content/SellSpotBuilder.h"
#include "content/SettingsBuilder.h"
#include "content/ShapeKit.h"
#include "content/SplashScreen.h"
#include "content/TutorialBuilder.h"
#include "content/UiIcons.h"
#include "content/WidgetKit.h"
#include "flow/GameController.h"
#include "platform/engine/Scene.h"
#include "platform/render/Material.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"
#include "presentation/GoldTicker.h"
#include "presentation/RocketButtonLook.h"
#include "presentation/Rotator.h"
#include "ui/GameButtonManager.h"
#include "ui/PanelController.h"

namespace {

// Presses reach the controller at press time, so a button never holds a stale one.
std::function<void()> callController(const GameContext& game, void (GameController::*operation)()) {
    // The operation is copied into the closure but the context is only referenced. A press while
    // the context holds no controller does nothing.
    return [&game, operation] {
        if (GameController* gm = game.controller.get()) (gm->*operation)();
    };
}

}  // namespace

namespace {
// Keeps the order of the lists and any duplicates: {a, b} and {b, c} give a, b, b, c.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> lists) {
    std::vector<std::string> all;
    for (const auto& list : lists) all.insert(all.end(), list.begin(), list.end());
    return all;
}

// One name per fighter family, in the table's order: its purchase button's box, its button's colour.
std::vector<std::string> familyNames(std::string_view FighterFamily::*field) {
    std::vector<std::string> names;
    // The row's field is a string_view; emplace_back makes an owned std::string from it, a
    // conversion push_back would not do implicitly.
    for (const FighterFamily& f : fighterFamilies) names.emplace_back(f.*field);
    return names;
}
}  // namespace

const std::vector<std::string>& UiBuilder::boxNames() {
    // Built once, on the first call, so the returned reference stays good for later callers.
    // UiLook::box reads with map::at, which throws on a missing key, so a new box lookup needs its
    // name in one of these lists. TutorialBuilder names only its hand: the levelStartBar and
    // startFightButton boxes it also reads are covered by the entries here.
    static const std::vector<std::string> names =
        joined({{"topBar", "levelPill", "goldPill", "levelStartBar", "startFightButton"},
                familyNames(&FighterFamily::buttonName),
                {"rocketButton", "loaderBar", "splashTitle", "splashSubtitle", "resultCard", "resultRibbon",
                 "resultEarn", "noThanksButton", "cardAreaCard", "cardPortrait", "cardOkButton"},
                DialogBuilder::boxNames(),
                AdScreenBuilder::boxNames(),
                SettingsBuilder::boxNames(),
                RateUsBuilder::boxNames(),
                TutorialBuilder::boxNames(),
                RewardWheelBuilder::boxNames(),
                OfflineEarningBuilder::boxNames(),
                SellSpotBuilder::boxNames()});
    return names;
}

const std::vector<std::string>& UiBuilder::colorNames() {
    // Colours, boxes and texts are separate maps, so a name such as "fight" or "victory" can be
    // both a colour and a text, and must then be listed for each.
    static const std::vector<std::string> names =
        joined({{"fight", "fightTop"},
                familyNames(&FighterFamily::colorKey),
                {"ad", "rocket", "dim", "panel", "panelEdge", "victory", "defeat", "text", "textDark", "pill",
                 "splashTop", "splashBottom", "rays", "continue", "defeatPanel", "retry"},
                DialogBuilder::colorNames(),
                AdScreenBuilder::colorNames(),
                SettingsBuilder::colorNames(),
                RateUsBuilder::colorNames(),
                RewardWheelBuilder::colorNames(),
                OfflineEarningBuilder::colorNames(),
                SellSpotBuilder::colorNames()});
    return names;
}

const std::vector<std::string>& UiBuilder::textNames() {
    // Some of these, such as "newFighter" and "attack", are not looked up in this file; check the
    // builders that receive look_ before dropping one.
    static const std::vector<std::string> names =
        joined({{"fight", "victory", "defeat", "continue", "tryAgain", "reward", "newFighter", "attack",
                 "life", "ok", "adBonus", "loading", "title", "subtitle", "level", "defeatHint"},
                DialogBuilder::textNames(),
                AdScreenBuilder::textNames(),
                SettingsBuilder::textNames(),
                RateUsBuilder::textNames(),
                RewardWheelBuilder::textNames(),
                OfflineEarningBuilder::textNames(),
                SellSpotBuilder::textNames()});
    return names;
}

UiRefs UiBuilder::build() {
    UiRefs refs;
    GameObject* canvas = scene_.createObject("Canvas");
    canvas->addComponent<Canvas>();
    refs.canvas = canvas;
    topBar(refs, canvas);
    bottomBar(refs, canvas);
    rocketButton(refs, canvas);
    TutorialBuilder(scene_, look_).build(refs, canvas);  // over the bars and the battlefield, under panels
    // The protector's address points into refs, so resultPanel can return the panel and still fill
    // a second field.
    refs.victoryPanel = resultPanel(canvas, true, &refs.victoryButtonProtector);
    refs.failPanel = resultPanel(canvas, false, &refs.failButtonProtector);
    // modalCard runs first, as an argument, and the builder then fills the card it returns. The
    // settings, rate-us and offline panels below are made the same way.
    CardAreaBuilder(scene_, look_, units_, game_).build(refs, modalCard(canvas, "cardArea", "cardAreaCard"));
    SettingsBuilder(scene_, look_, game_).panel(refs, modalCard(canvas, "settings", "settingsCard"));
    RateUsBuilder(scene_, look_).panel(refs, modalCard(canvas, "rateUsPanel", "rateUsCard"));
    OfflineEarningBuilder(scene_, look_, game_)
        .panel(refs, modalCard(canvas, "offlineEarningPanel", "offlineCard"));
    // Over the panels: confetti, and coins that fly over the dim to the counter.
    CelebrationBuilder celebration(scene_);
    refs.confettiArea = celebration.confettiArea(canvas);
    // Needs topBar to have run: it stores goldCounterCoin, and before that the pointer passed here
    // would be null.
    refs.goldEffect = celebration.goldEffect(canvas, refs.goldCounterCoin);
    splash(refs, canvas);  // drawn over the game while it loads
    // The dialogs come up over the splash too: consent is asked while the game still loads.
    DialogBuilder dialogs(scene_, look_, game_);
    refs.consent = dialogs.consent(canvas);
    refs.adsNotReadyPanel = dialogs.adsNotReady(canvas);
    return refs;
}

void UiBuilder::topBar(UiRefs& refs, GameObject* canvas) {
    WidgetKit kit(scene_);
    Image* bar = kit.image(canvas, "topBar", look_.box("topBar"), Shape::roundedBox(0));
    // The gradient takes its bottom colour first, as the splash's call shows, so this bar is solid
    // at the top and fades out downwards. The bottom bar passes the two colours the other way
    // round to fade upwards.
    bar->material = Material::gradient(bar->color.withAlpha(0), bar->color);
    refs.topBar = &bar->gameObject();

    // A copy, because the look is const and shared: the pill's colour comes from the "pill" entry
    // instead of the box's own. A corner radius of half the height rounds the ends fully.
    UiBox pill = look_.box("levelPill");
    pill.color = look_.color("pill");
    Image* levelPill = kit.panel(refs.topBar, "levelPill", pill, pill.size.y / 2);
    levelPill->outlineWidth = 5;
    levelPill->outlineColor = Color::white().withAlpha(0.85f);
    refs.levelTxt =
        kit.text(&levelPill->gameObject(), "levelTxt", look_.text("level") + " 1",
                 WidgetKit::at({}, {}, {pill.size.x - 30, pill.size.y}, Color::white(), pill.fontSize),
                 look_.color("text"));
    refs.levelTxt->outlineWidth = 5;

    UiBox goldBox = look_.box("goldPill");
    goldBox.color = look_.color("pill");
    Image* goldPill = kit.panel(refs.topBar, "goldPill", goldBox, goldBox.size.y / 2);
    goldPill->outlineWidth = 5;
    goldPill->outlineColor = Color::white().withAlpha(0.85f);
    GameObject* g = &goldPill->gameObject();
    UiIcons::coin(kit, g, {-goldBox.size.x / 2 + goldBox.size.y * 0.45f, 0}, goldBox.size.y * 0.95f);
    // UiIcons::coin returns nothing, so the icon is fetched by its object name. Renaming the
    // object there would leave the coin effect without its target.
    refs.goldCounterCoin = g->find("coin");
    // The text takes the room right of the coin. For a 300 by 80 pill, the coin is centred at -150
    // + 36 = -114 with size 76, while the text is centred at 32 with width 300 - 96 = 204, so it
    // runs from -70 to 134.
    refs.goldText = kit.text(g, "goldText", "50",
                             WidgetKit::at({}, {goldBox.size.y * 0.4f, 0},
                                           {goldBox.size.x - goldBox.size.y * 1.2f, goldBox.size.y},
                                           Color::white(), goldBox.fontSize),
                             look_.color("text"));
    refs.goldText->outlineWidth = 4;
    refs.goldText->gameObject().addComponent<GoldTicker>()->watch(refs.goldText);
    SettingsBuilder(scene_, look_, game_).button(refs, refs.topBar);
}

// A family's button: its name is the row's button name followed by "Gold" or "Ad", its box the row's.
GameObject* UiBuilder::purchaseButton(GameObject* parent, const FighterFamily& family, bool ad,
                                      Text** priceText) {
    WidgetKit kit(scene_);
    const std::string boxName(family.buttonName);
    const std::string name = boxName + (ad ? "Ad" : "Gold");
    UiBox box = look_.box(boxName);
    box.color = ad ? look_.color("ad") : look_.color(std::string(family.colorKey));
    // One pair of actions serves all families, because family.id is passed along with the call.
    // Both methods must keep the same signature for this choice between them to compile.
    auto operation = ad ? &GameButtonManager::adAction : &GameButtonManager::goldAction;
    Button* b =
        kit.button(parent, name, box,
                   managerCall(game_, &GameController::Managers::gameButtonManager, operation, family.id));
    b->material = Material::gradient(box.color, ShapeKit::lighter(box.color, 0.3f));
    GameObject* obj = &b->gameObject();
    float icon = box.size.y * 0.5f;
    FamilyArt::buttonIcon(family.id, kit, obj, {0, box.size.y * 0.15f}, icon);
    // The picture sits above and the price row below. In a 200 by 200 box, the picture is 100 high
    // and centred 30 above the middle; the label is 68 high and centred 52 below it.
    UiBox label = WidgetKit::at({}, {box.size.x * 0.1f, -box.size.y * 0.26f},
                                {box.size.x * 0.6f, box.size.y * 0.34f}, Color::white(), box.fontSize);
    // Only the gold variant writes through priceText, so the ad variant may be given nullptr but
    // the gold one must get a valid address.
    if (ad) {
        UiIcons::play(kit, obj, {-box.size.x * 0.24f, -box.size.y * 0.26f}, box.size.y * 0.2f);
        kit.text(obj, "label", look_.text("adBonus"), label, look_.color("text"))->outlineWidth = 4;
    } else {
        UiIcons::coin(kit, obj, {-box.size.x * 0.24f, -box.size.y * 0.26f}, box.size.y * 0.24f);
        *priceText = kit.text(obj, name + "Text", "50", label, look_.color("text"));
        (*priceText)->outlineWidth = 4;
    }
    obj->setActive(false);  // the controller shows the current variant when the first level starts
    return obj;
}

void UiBuilder::bottomBar(UiRefs& refs, GameObject* canvas) {
    WidgetKit kit(scene_);
    Image* bar = kit.image(canvas, "levelStartBar", look_.box("levelStartBar"), Shape::roundedBox(0));
    bar->material = Material::gradient(bar->color, bar->color.withAlpha(0));
    GameObject* barObj = &bar->gameObject();
    refs.levelStartBar = barObj;

    UiBox fight = look_.box("startFightButton");
    fight.color = look_.color("fight");
    Button* start =
        kit.button(barObj, "startFightButton", fight, callController(game_, &GameController::startFight));
    start->material = Material::gradient(fight.color, look_.color("fightTop"));
    start->bottomEdge = 18;
    start->outlineWidth = 6;
    Text* label = kit.text(
        &start->gameObject(), "label", look_.text("fight"),
        WidgetKit::at({}, {0, 6}, {fight.size.x - 40, fight.size.y - 30}, Color::white(), fight.fontSize),
        look_.color("text"));
    label->outlineWidth = 7;
    label->shadowOffset = {0, -5};
    refs.startFightButton = &start->gameObject();

    for (const FighterFamily& family : fighterFamilies) {
        // The array's operator[] does no bounds check, so indexOf must give a value below
        // familyCount for every row. Both variants use the same box and so lie on top of each
        // other: only one of the pair should be active at a time.
        UiRefs::Purchase& p = refs.purchase[indexOf(family.id)];
        p.gold = purchaseButton(barObj, family, false, &p.goldText);
        p.ad = purchaseButton(barObj, family, true, nullptr);
    }
}

void UiBuilder::rocketButton(UiRefs& refs, GameObject* canvas) {
    WidgetKit kit(scene_);
    UiBox box = look_.box("rocketButton");
    box.color = look_.color("rocket");
    // Its parent is the canvas, not the bottom bar, so hiding the bar leaves this button alone.
    Button* b = kit.button(
        canvas, "rocketButton", box,
        managerCall(game_, &GameController::Managers::rocketManager, &RocketManager::buttonAction));
    b->shape = Shape::circle();
    b->shadowSoftness = 0;  // the soft shadow is a box: wrong under a round button
    b->bottomEdge = 0;
    b->material = Material::gradient(box.color, ShapeKit::lighter(box.color, 0.35f));
    GameObject* obj = &b->gameObject();
    UiIcons::rocket(kit, obj, {0, 4}, box.size.y * 0.9f);
    // An offset of 0.36 on both axes puts the plate's centre about on the button's rim: for a box
    // of 200 it is (72, -72), some 102 from the centre against a radius of 100.
    Image* count = kit.image(
        obj, "countPlate",
        WidgetKit::at({}, {box.size.x * 0.36f, -box.size.y * 0.36f}, {64, 64}, Color::hex(0xfa5252)),
        Shape::circle());
    count->outlineWidth = 4;
    count->outlineColor = Color::white();
    refs.rocketText = kit.text(&count->gameObject(), "rocketCount", "0",
                               WidgetKit::at({}, {}, {56, 56}, Color::white(), 40), look_.color("text"));
    obj->addComponent<RocketButtonLook>();
    // Popped in from nothing when rockets are offered.
    obj->transform().setLocalScale({0, 0, 0});
    // Unlike the purchase buttons, it stays active and is hidden by its zero scale. Code that
    // shows it has to raise the scale; setActive(true) alone would change nothing on screen.
    refs.rocketButton = obj;
}

void UiBuilder::splash(UiRefs& refs, GameObject* canvas) {
    WidgetKit kit(scene_);
    Image* back = kit.blocker(canvas, "splash", Color::white());
    back->material = Material::gradient(look_.color("splashBottom"), look_.color("splashTop"));
    GameObject* s = &back->gameObject();
    // Soft rings of light behind the title.
    for (int k = 0; k < 3; ++k) {
        // Diameters are 1300, 970 and 640. The largest goes first so that the smaller ones are
        // drawn over it.
        float d = 1300.0f - 330.0f * static_cast<float>(k);
        kit.image(s, "glow", WidgetKit::at({}, {0, 330}, {d, d}, look_.color("rays")), Shape::circle());
    }
    const UiBox& titleBox = look_.box("splashTitle");
    Text* title = kit.text(s, "title", look_.text("title"), titleBox, titleBox.color);
    title->outlineWidth = 12;
    title->shadowOffset = {0, -10};
    const UiBox& subBox = look_.box("splashSubtitle");
    kit.text(s, "subtitle", look_.text("subtitle"), subBox, subBox.color)->outlineWidth = 6;
    UiIcons::sword(kit, s, {-170, -110}, 260);
    UiIcons::cannon(kit, s, {170, -110}, 260);

    const UiBox& barBox = look_.box("loaderBar");
    // The loader is a sibling of the splash, not a child, so hiding the splash object would not
    // take it along; that is why SplashScreen is handed it below. It is made without WidgetKit, so
    // its offset goes to the transform and its anchor to the slider by hand.
    GameObject* barObj = scene_.createObject("loader", canvas);
    barObj->transform().setLocalPosition({barBox.at.x, barBox.at.y, 0});
    auto* slider = barObj->addComponent<Slider>();
    slider->anchor = barBox.anchor;
    slider->size = barBox.size;
    slider->fillColor = barBox.color;
    refs.loader = slider;
    // Anchored to the bar's top edge and raised by 50: being 70 high, the text box spans 15 to 85
    // above the bar.
    kit.text(barObj, "loading", look_.text("loading"),
             WidgetKit::at({0, 1}, {0, 50}, {barBox.size.x, 70}, Color::white(), 48), look_.color("text"))
        ->outlineWidth = 5;
    s->addComponent<SplashScreen>()->loader = barObj;
}

// Returns the card that contents are added to, not the panel that is shown and hidden; resultPanel
// gets the latter as the card's parent.
GameObject* UiBuilder::modalCard(GameObject* canvas, const std::string& name, const std::string& boxName) {
    return CardKit(scene_, look_).modalCard(canvas, name, boxName);
}

GameObject* UiBuilder::resultPanel(GameObject* canvas, bool victory, GameObject** protector) {
    WidgetKit kit(scene_);
    GameObject* c = modalCard(canvas, victory ? "victoryPanel" : "failPanel", "resultCard");
    GameObject* panel = c->parent();

    Color accent = look_.color(victory ? "victory" : "defeat");
    if (victory) {
        const UiBox& wheelBox = look_.box("wheel");
        // Made before the ribbon, reward row and wheel so that they are drawn over it. It takes
        // its place from the "wheel" box at 1.35 times the size, so moving that box moves the rays
        // too.
        Image* rays = kit.image(
            c, "rays", WidgetKit::at({}, wheelBox.at, wheelBox.size * 1.35f, accent.withAlpha(0.25f)),
            Shape::star(12, 0.3f));
        // Eight turns a minute is one turn in 7.5 seconds.
        rays->gameObject().addComponent<Rotator>()->spin({.rotationsPerMinute = 8});
    } else {
        // A defeat reads as one: a card of its own colour, no rays, and what to do next.
        if (auto* card = c->getComponent<Image>()) card->color = look_.color("defeatPanel");
        defeatHint(c);
    }

    CardKit cards(scene_, look_);
    UiBox ribbonBox = look_.box("resultRibbon");
    ribbonBox.color = accent;
    cards.ribbon(c, look_.text(victory ? "victory" : "defeat"), ribbonBox);

    // "REWARD" and the plate with the base reward, side by side and centred together.
    const UiBox& earnBox = look_.box("resultEarn");
    constexpr float labelWidth = 300, gap = 30;
    // The row is centred on earnBox.at.x. With a plate 270 wide and at.x 0, the row is 600 wide:
    // the label spans -300 to 0, the gap 0 to 30 and the plate 30 to 300. The box's anchor is not
    // used, so its offset counts from the card's centre.
    float rowWidth = labelWidth + gap + earnBox.size.x;
    kit.text(c, "reward", look_.text("reward"),
             WidgetKit::at({}, {earnBox.at.x - rowWidth / 2 + labelWidth / 2, earnBox.at.y}, {labelWidth, 60},
                           Color::white(), 44),
             look_.color("textDark"))
        ->alignment = Text::Align::Right;
    Image* earnPlate =
        kit.panel(c, "earnPlate",
                  WidgetKit::at({}, {earnBox.at.x + rowWidth / 2 - earnBox.size.x / 2, earnBox.at.y},
                                earnBox.size, Color::hex(0x1d2433, 0.1f)),
                  earnBox.size.y / 2);
    UiIcons::coin(kit, &earnPlate->gameObject(), {-earnBox.size.x / 2 + earnBox.size.y * 0.55f, 0},
                  earnBox.size.y * 0.85f);
    Text* earnText = kit.text(&earnPlate->gameObject(), victory ? "victoryEarnText" : "failEarnText", "+0",
                              WidgetKit::at({}, {earnBox.size.y * 0.35f, 0},
                                            {earnBox.size.x - earnBox.size.y * 1.3f, earnBox.size.y},
                                            Color::white(), earnBox.fontSize),
                              Color::hex(0xffd43b));
    earnText->outlineWidth = 7;

    // Comes after the reward row because it is handed earnText. Its flag is true for a defeat, the
    // reverse of this method's own.
    RewardWheelBuilder(scene_, look_).build(c, !victory, earnText);

    // The two choices are different keys: "retry" is listed among the colours and "tryAgain" among
    // the texts, while "continue" is in both lists.
    Button* no = cards.action(
        c, "noThanksButton", "noThanksButton", victory ? "continue" : "retry",
        victory ? "continue" : "tryAgain",
        managerCall(game_, &GameController::Managers::gameButtonManager,
                    victory ? &GameButtonManager::victoryNoThanks : &GameButtonManager::failNoThanks));

    // Sits on the panel, not on the card, and is wired only now because it needs the finished
    // button.
    auto* controller = panel->addComponent<PanelController>();
    controller->wire({.isFail = !victory, .noThanksButton = &no->gameObject()});

    // Over the controls, so a choice being carried out can't be made twice.
    Image* guard = kit.blocker(panel, victory ? "victoryButtonProtector" : "failButtonProtector",
                               Color::white().withAlpha(0));
    // Starts inactive, since even a fully transparent blocker takes presses and would leave the
    // panel's buttons dead. It is made after the card so that it lies above it once switched on
    // through *protector.
    guard->gameObject().setActive(false);
    *protector = &guard->gameObject();
    panel->setActive(false);
    return panel;
}

// What to do after a defeat, written at the foot of the card, under its button.
void UiBuilder::defeatHint(GameObject* card) {
    WidgetKit kit(scene_);
    const UiBox& cardBox = look_.box("resultCard");
    const UiBox& button = look_.box("noThanksButton");
    // Both in the card's own terms: its centre is 0.
    float buttonBottom = button.at.y - button.size.y / 2, cardBottom = -cardBox.size.y / 2;
    // Centres the hint in the strip between the button and the card's edge. With a card 1000 high
    // and a button 120 high at y -350, the strip runs from -410 to -500 and the hint sits at -455.
    // The strip must be at least 64 high to hold the text, and the sum ignores the button's
    // anchor, so that must be the card's centre.
    kit.text(card, "hint", look_.text("defeatHint"),
             WidgetKit::at({}, {0, (buttonBottom + cardBottom) / 2}, {700, 64}, Color::white(), 44),
             look_.color("textDark"))
        ->outlineWidth = 0;
}
