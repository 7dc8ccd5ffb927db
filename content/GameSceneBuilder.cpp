/*
 * Assembles a complete, wired game scene from the content library while a construction guard holds
 * back the components' waking. The build routine creates camera, scenery, grids and interface
 * first, because the controller step then feeds their pointers to the managers it adds to one
 * object. A second pass walks the finished scene and hands those managers to components that were
 * created before the managers existed. The game context is the shared state: its settings are read
 * here, and its controller is set midway and used by that second pass. Both grids come from one
 * routine, told apart by their look and a flag.
 */
#include "content/GameSceneBuilder.h"

#include <algorithm>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "army/ArmyManager.h"
#include "battle/RocketManager.h"
#include "battle/ShotBorders.h"
#include "battle/SideWalls.h"
#include "content/AdScreenBuilder.h"
#include "content/ContentLibrary.h"
#include "content/SellSpotBuilder.h"
#include "content/ShapeKit.h"
#include "content/SoundLibrary.h"
#include "content/UiBuilder.h"
#include "economy/FighterSale.h"
#include "economy/GoldManager.h"
#include "economy/Payout.h"
#include "flow/GameContext.h"
#include "flow/GameController.h"
#include "flow/OfflineEarningManager.h"
#include "flow/SpinManager.h"
#include "game/PlayerSettings.h"
#include "game/SceneTag.h"
#include "levels/LevelGenerator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/ArmyFeedback.h"
#include "presentation/BackgroundTheme.h"
#include "presentation/CameraController.h"
#include "presentation/CameraPunch.h"
#include "presentation/GoldEffector.h"
#include "presentation/Parallax.h"
#include "presentation/RocketButtonLook.h"
#include "presentation/Rotator.h"
#include "presentation/SoundManager.h"
#include "presentation/ThemeDecor.h"
#include "presentation/VisualRandom.h"
#include "services/AdScreen.h"
#include "services/AdService.h"
#include "services/AppEventsReporter.h"
#include "services/AttributionStarter.h"
#include "services/GameTelemetry.h"
#include "services/RemoteSettingsStartup.h"
#include "ui/GameButtonManager.h"
#include "ui/PanelController.h"
#include "ui/PreparationControl.h"
#include "ui/RateUsManager.h"
#include "ui/SellSpot.h"
#include "ui/TutorialCloser.h"
#include "ui/TutorialManager.h"

namespace {
constexpr const char* decorLayer = "Decor";

// Whether a component is one of the kinds handManagersOut hands something to. Whether a cast succeeds
// depends on the component's type alone, so each type is tried once: a scene holds thousands of components
// of a few dozen types, and most objects hold none of these.
template <class... Kinds>
class KindFilter {
  public:
    // Caches one answer per concrete type. try_emplace stores false and reports whether the type
    // is new; only then do the casts run and overwrite that placeholder. A thousand components of
    // one type therefore cost one round of casts and 999 lookups.
    bool matches(const Component& c) {
        auto [known, added] = byType_.try_emplace(typeid(c), false);
        // The fold tries the kinds in turn and stops at the first cast that succeeds. A class
        // derived from a listed kind matches too, since dynamic_cast accepts it.
        if (added) known->second = (... || (dynamic_cast<const Kinds*>(&c) != nullptr));
        return known->second;
    }
    // Stops at the first matching component, and is false for an object without components. The
    // pointers are dereferenced unchecked, so the object's list must hold no null entries.
    bool anyIn(const GameObject& o) {
        return std::any_of(o.components().begin(), o.components().end(),
                           [&](const std::unique_ptr<Component>& c) { return matches(*c); });
    }

  private:
    // Keyed by the dynamic type and kept only as long as the filter itself, which here is one pass
    // over the scene.
    std::unordered_map<std::type_index, bool> byType_;
};
constexpr const char* gridLayer = "Grid";

// Children are named by their place in the list: three parts become part0, part1 and part2. An
// empty list adds nothing.
void addParts(Scene& scene, GameObject* parent, const std::vector<PartLook>& parts, const char* layer) {
    int i = 0;
    for (const PartLook& p : parts) ShapeKit::sprite(scene, parent, "part" + std::to_string(i++), p, layer);
}
}  // namespace

// The order matters. The controller step looks two spawn areas up by name and takes pointers to
// the grids, statues and interface, so they must exist before it. The hand-out needs the
// controller and has to see the ad canvas, so it follows both.
void GameSceneBuilder::build(Scene& scene) const {
    // Saved with the scene, as an editor would: a finger picks what is drawn on top, and the sound
    // manager finds its clips by name when it wakes.
    scene.physics().setPickOrder(&Renderer::drawKey);
    // The engine may run without an audio service; the clips are then simply not registered.
    if (AudioSystem* audio = scene.engine().services().audio) SoundLibrary::addTo(*audio);
    // Components wake once every reference is wired, as in a loaded scene.
    Scene::Construction building(scene);
    // The context keeps this pointer, so code holding only the game context can reach the remote
    // settings component.
    game_.remoteSettings = scene.createObject("FBaseManager")
                               ->addComponent<RemoteSettingsStartup>(scene.engine().services().remote);
    scene.createObject("FBManager")->addComponent<AppEventsReporter>();
    scene.createObject("AdjustManager")->addComponent<AttributionStarter>()->deployment = game_.settings;
    GameObject* cam = camera(scene);
    // Left empty here. The controller step finds it again by this exact name and gives it to the
    // level generator, so a rename has to be made in both places.
    scene.createObject("spawnAreaEnvironment");
    decorations(scene, cam);
    std::vector<GameObject*> statueList = statues(scene);
    const ArenaLook& arena = content_.arena();
    GameObject* enemyGrid = grid(scene, "enemyGrid", arena.enemyGrid, true);
    GameObject* theGrid = grid(scene, "theGrid", arena.playerGrid, false);
    scene.createObject("spawnAreaBullets")->addComponent<ShotBorders>();
    UiRefs ui = UiBuilder(scene, content_.ui(), content_.units(), game_).build();
    // Has to come before the hand-out below, which is where the ad screen receives the deployment
    // settings.
    AdScreenBuilder(scene, content_.ui()).build();
    // Takes over the statue list, which must not be used after this call, and sets
    // game_.controller, which the next line dereferences.
    controller(scene, cam, theGrid, enemyGrid, std::move(statueList), ui);
    handManagersOut(scene, *game_.controller, game_.settings);
    // After the controller: starts run in creation order, and the walls must see the camera where the
    // controller's start-up has put it.
    walls(scene, cam);
}

// Reads the managers from the controller's own object, then visits the scene's objects once.
// Objects created after this call get nothing from it, so whatever is built later, such as the
// walls or a theme's decorations, has to be wired where it is built.
void GameSceneBuilder::handManagersOut(Scene& scene, GameController& gm, const DeploymentSettings* settings) {
    GameObject& managers = gm.gameObject();
    auto* data = managers.getComponent<PlayerSettings>();
    auto* gold = managers.getComponent<GoldManager>();
    auto* buttons = managers.getComponent<GameButtonManager>();
    auto* colors = managers.getComponent<BackgroundTheme>();
    auto* sounds = managers.getComponent<SoundManager>();
    auto* ads = managers.getComponent<AdService>();
    auto* rockets = managers.getComponent<RocketManager>();
    // This list and the getComponent calls in the loop must name the same kinds. A kind added to
    // the loop alone would be missed on objects that hold none of the others, because the filter
    // skips those objects first.
    KindFilter<ThemeDecor, PanelController, SpinManager, GoldEffector, RateUsManager, TutorialCloser,
               PreparationControl, RocketButtonLook, AdScreen>
        handedSomething;
    auto* army = managers.getComponent<ArmyManager>();
    for (const auto& object : scene.objects()) {
        GameObject& o = *object;
        if (!handedSomething.anyIn(o)) continue;
        if (auto* themes = o.getComponent<ThemeDecor>()) themes->wire(colors);
        if (auto* panel = o.getComponent<PanelController>())
            panel->wire(&gm, buttons, ads, sounds, gm.parts().confettiArea);
        if (auto* wheel = o.getComponent<SpinManager>()) {
            wheel->wire(gold, ads, sounds, buttons);
        }
        // The coin templates come from the parts the controller step gave to gm, as the confetti
        // area above does, which is another reason this pass runs after that step.
        if (auto* coins = o.getComponent<GoldEffector>())
            coins->wire(gold, gm.parts().goldTemplate, gm.parts().goldBurst);
        if (auto* dialog = o.getComponent<RateUsManager>()) {
            dialog->wire(buttons, data);
        }
        if (auto* closer = o.getComponent<TutorialCloser>()) closer->wire(&gm, data, army);
        if (auto* control = o.getComponent<PreparationControl>()) control->loop = &gm;
        if (auto* look = o.getComponent<RocketButtonLook>()) look->wire(rockets);
        if (auto* screen = o.getComponent<AdScreen>()) screen->wire(settings);
    }
}

// The camera starts raised by the start offset. The four borders are its children with local
// positions, so they travel with it when it moves.
GameObject* GameSceneBuilder::camera(Scene& scene) const {
    const ArenaLook& look = content_.arena();
    GameObject* cam = scene.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, look.startOffset, -10});
    auto* camera = cam->addComponent<Camera>();
    camera->orthographicSize = look.orthographicSize;
    camera->minVisibleWidth = look.minVisibleWidth;
    camera->backgroundColor = look.cameraBackground;
    cam->addComponent<CameraPunch>();
    struct Border {
        const char* name;
        Vec3 at;
    };
    // Each look vector holds two coordinates on one axis, not a point: borderX.x and borderX.y are
    // both x positions, and borderY likewise holds two y positions.
    for (Border b :
         {Border{"destroypointx1", {look.borderX.x, 0, 0}}, Border{"destroypointx2", {look.borderX.y, 0, 0}},
          Border{"destroypointy1", {0, look.borderY.x, 0}}, Border{"destroypointy2", {0, look.borderY.y, 0}}})
        scene.createObject(b.name, cam)->transform().setLocalPosition(b.at);
    return cam;
}

// Only sizes the two walls and leaves them unplaced; the SideWalls manager receives them together
// with the camera.
void GameSceneBuilder::walls(Scene& scene, GameObject* cam) const {
    const ArenaLook& look = content_.arena();
    GameObject* holder = scene.createObject("walls");
    auto* manager = holder->addComponent<SideWalls>();
    GameObject* walls[2] = {};
    for (const char* name : {"leftBorder", "rightBorder"}) {
        GameObject* wall = scene.createObject(name, holder);
        auto* box = wall->addComponent<BoxCollider2D>();
        box->size = {look.wallWidth, look.wallHeight};
        box->isTrigger = false;
        // The name is turned into a std::string so that the text is compared and not the pointers.
        // The left wall goes to slot 0 and the right one to slot 1, the order in which wire takes
        // them below.
        walls[std::string(name) == "leftBorder" ? 0 : 1] = wall;
    }
    manager->wire(cam->getComponent<Camera>(), walls[0], walls[1]);
}

// Static, so that a deferred callback can run it without keeping the builder alive. Whatever it
// needs arrives as arguments.
GameObject* GameSceneBuilder::decoration(Scene& scene, GameObject* parent, const Decoration& look,
                                         GameObject* cam) {
    GameObject* d = scene.createObject(look.name, parent);
    d->transform().setPosition({look.at.x, look.at.y, 0});
    d->transform().setLocalScale({look.scale, look.scale, 1});
    addParts(scene, d, look.parts, decorLayer);
    // The turning parts get their own child at spinAt, so that they rotate about that point while
    // the fixed parts stay still. Without such parts there is neither the child nor a Rotator.
    if (!look.spinning.empty()) {
        GameObject* spinner = scene.createObject("blades", d);
        spinner->transform().setLocalPosition({look.spinAt.x, look.spinAt.y, 0});
        addParts(scene, spinner, look.spinning, decorLayer);
        auto* rotator = spinner->addComponent<Rotator>();
        rotator->spin({.rotationsPerMinute = look.spin, .clockwise = look.spinLeft});
    }
    // Zero means the decoration does not follow the camera, so no component is added for it.
    if (look.parallax != 0) {
        auto* layer = d->addComponent<Parallax>();
        layer->follow(cam, look.parallax);
    }
    return d;
}

// Decorations without themes are built at once. The others are only registered, each with a
// callback that builds it on demand.
void GameSceneBuilder::decorations(Scene& scene, GameObject* cam) const {
    GameObject* holder = scene.createObject("decorations");
    auto* themes = holder->addComponent<ThemeDecor>();
    for (const Decoration& d : content_.arena().decorations) {
        if (d.themes.empty()) {
            decoration(scene, holder, d, cam);
            continue;
        }
        // Built when its theme comes on: the content outlives the scene.
        const Decoration* look = &d;
        // The camera is held through a Ref and read when the callback runs. The scene is captured
        // by reference and the holder as a plain pointer, so the callback must not be called once
        // the scene is gone.
        Ref<GameObject> camera(cam);
        themes->add(d.themes, [&scene, holder, look, camera] {
            return decoration(scene, holder, *look, camera.get());
        });
    }
}

// The returned list keeps the order of look.statues, so an index into one is valid for the other.
// Position and scale sit on the holder and are shared by the statues.
std::vector<GameObject*> GameSceneBuilder::statues(Scene& scene) const {
    const ArenaLook& look = content_.arena();
    GameObject* holder = scene.createObject("statues");
    holder->transform().setPosition({look.statueAt.x, look.statueAt.y, 0});
    holder->transform().setLocalScale({look.statueScale, look.statueScale, 1});
    std::vector<GameObject*> list;
    for (const StatueLook& s : look.statues) {
        GameObject* statue = scene.createObject(s.name, holder);
        addParts(scene, statue, s.parts, decorLayer);
        statue->setActive(false);  // the level generator shows the one of the stage
        list.push_back(statue);
    }
    return list;
}

// The enemy flag decides the tag and nothing else. Which way the rows run comes from
// look.rowZeroDirection, so flag and look have to agree.
GameObject* GameSceneBuilder::grid(Scene& scene, const char* name, const GridLook& look, bool enemy) const {
    const ArenaLook& arena = content_.arena();
    GameObject* g = scene.createObject(name);
    if (enemy) setTag(*g, SceneTag::enemygrid);
    g->transform().setPosition({look.centre.x, look.centre.y + arena.startOffset, 0});
    // The board under the cells: the grid's own sprite.
    auto* board = g->addComponent<SpriteRenderer>();
    board->shape = ShapeKit::roundedTile(0.07f);
    // Five pitches by three, plus a rim of 0.125 on each side: a pitch of 1 gives a board of 5.25
    // by 3.25.
    board->size = {look.pitch.x * columns + 0.25f, look.pitch.y * rows + 0.25f};
    board->color = look.board;
    board->outlineColor = arena.boardEdge;
    board->outlineWidth = 0.06f;
    board->sortingLayer = gridLayer;
    // Board and cell tiles share one layer, so the negative order is what keeps the board beneath
    // them.
    board->sortingOrder = -5;

    GameObject* cells = scene.createObject("cells", g);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The name is the row digit followed by the column digit, from "00" to "24". It stays
            // unambiguous only while both counts are at most ten.
            GameObject* cell = scene.createObject(std::to_string(r) + std::to_string(c), cells);
            setTag(*cell, SceneTag::cell);
            // Row 0 faces the other army: the top row of the player's grid, the bottom row of the enemy's.
            float x = (static_cast<float>(c) - (columns - 1) / 2.0f) * look.pitch.x;
            // Centres the rows on the grid's origin: with three rows the factor is 1, 0 and -1. A
            // direction of 1 puts row 0 at +pitch.y, and -1 puts it at -pitch.y. The columns are
            // centred the same way, from -2 to 2 pitches.
            float y = look.rowZeroDirection * (static_cast<float>(rows - 1) / 2.0f - static_cast<float>(r)) *
                      look.pitch.y;
            cell->transform().setLocalPosition({x, y, 0});
            cell->addComponent<BoxCollider2D>()->size = look.cellSize;
            PartLook marker =
                ShapeKit::part(ShapeKit::roundedTile(0.14f), look.cellSize, {}, arena.markerColor, 2);
            GameObject* m = ShapeKit::sprite(scene, cell, "marker", marker, gridLayer);
            m->setActive(false);  // shown, tinted, while a dragged fighter targets the cell
            auto* tile = cell->addComponent<SpriteRenderer>();
            tile->shape = ShapeKit::roundedTile(0.14f);
            // The tile is drawn 0.06 smaller than the collider, which leaves a gap of 0.03 on each
            // side while the whole cell can still be hit. A cell 1 wide shows a tile 0.94 wide.
            tile->size = {look.cellSize.x - 0.06f, look.cellSize.y - 0.06f};
            tile->color = arena.cellColor;
            tile->outlineColor = arena.cellEdge;
            tile->outlineWidth = 0.04f;
            tile->sortingLayer = gridLayer;
        }
    }
    return g;
}

// Adds the managers to one object first and wires them afterwards, because they refer to each
// other and each pointer must exist before it is handed on. Several managers are wired in more
// than one call, with collaborators and interface parts passed separately.
void GameSceneBuilder::controller(Scene& scene, GameObject* cam, GameObject* theGrid, GameObject* enemyGrid,
                                  std::vector<GameObject*> statueList, const UiRefs& ui) const {
    const TemplateLibrary& templates = content_.templates();
    const UnitCatalogueData& units = content_.units();
    GameObject* gmObject = scene.createObject("GameManager");
    auto* gm = gmObject->addComponent<GameController>();
    // Set as soon as the controller exists. Controls made with managerCall read it when pressed,
    // so they could be built before this point.
    game_.controller = gm;
    auto* army = gmObject->addComponent<ArmyManager>();
    auto* data = gmObject->addComponent<PlayerSettings>();
    auto* gold = gmObject->addComponent<GoldManager>();
    auto* buttons = gmObject->addComponent<GameButtonManager>();
    auto* levels = gmObject->addComponent<LevelGenerator>();
    auto* colors = gmObject->addComponent<BackgroundTheme>();
    gmObject->addComponent<CameraController>()->wire(cam);
    auto* sounds = gmObject->addComponent<SoundManager>();
    auto* ads = gmObject->addComponent<AdService>();
    auto* events = gmObject->addComponent<GameTelemetry>();
    auto* tutorial = gmObject->addComponent<TutorialManager>();
    auto* rockets = gmObject->addComponent<RocketManager>();
    auto* offline = gmObject->addComponent<OfflineEarningManager>();
    auto* payout = gmObject->addComponent<Payout>();
    auto* feedback = gmObject->addComponent<ArmyFeedback>();
    auto* visuals =
        gmObject->addComponent<VisualRandom>();  // a fresh one per scene: the same sparks on every run
    // Only the interface half; the managers it works with follow in a second wire call below.
    offline->wire({.panel = ui.offlineEarningPanel, .amountText = ui.offlineEarningVal});

    // Each manager's collaborators. The controller itself looks its managers up when it starts.
    army->wire(gm);
    gold->wire(army);
    buttons->wire({.loop = gm,
                   .army = army,
                   .gold = gold,
                   .data = data,
                   .levels = levels,
                   .sounds = sounds,
                   .ads = ads,
                   .payout = payout,
                   .deployment = game_.settings});
    // The two spawn areas are looked up by name, so they must already be in the scene. The statue
    // list is moved on and is empty for later code here.
    levels->wire({.controller = gm,
                  .army = army,
                  .data = data,
                  .statues = std::move(statueList),
                  .freeArea = &templates.freearea(),
                  .spawnAreaEnvironment = scene.find("spawnAreaEnvironment"),
                  .spawnAreaBullets = scene.find("spawnAreaBullets")});
    colors->wire(data, levels);
    sounds->wire(data);
    ads->wire(data, game_.settings);
    events->wire(data, ads, game_.settings);
    tutorial->wire(gm, data, army);
    rockets->wire(army);
    offline->wire(data, gold, ads, buttons, payout);
    payout->wire(gold, army, data, ui.goldEffect);
    // The sell spot over the bottom bar, and the sale it makes.
    auto* sale = gmObject->addComponent<FighterSale>();
    // The sale is created after the button manager was first wired. The collaborators are
    // therefore copied back, extended with the sale and wired again; passing a fresh set with only
    // the sale would drop the other pointers.
    sale->gold = gold;
    sale->army = army;
    GameButtonManager::Collaborators withSale = buttons->collaborators();
    withSale.sale = sale;
    buttons->wire(withSale);
    auto* spot = ui.levelStartBar->addComponent<SellSpot>();
    spot->wire({.sale = sale,
                .buttons = buttons,
                .tutorialHand = ui.tutorialHand,
                .tutorialHand2 = ui.tutorialHand2,
                .draw = SellSpotBuilder::drawer(scene, content_.ui())});
    // The spot is handed to the army only after it has its sale, buttons and drawer.
    army->letGoOnto(spot);
    // Who hears a paid reward, in this order.
    sounds->listenTo(*payout);
    feedback->wire(sounds, data, visuals);

    // Who hears what the rules announce. A signal's listeners run in the order they subscribe here.
    buttons->listenTo(*army);
    colors->listenTo(*levels);
    events->listenTo(*ads);
    feedback->listenTo(*army, *rockets);

    // The templates are passed as addresses inside the content library, so the library has to
    // outlive the scene.
    gm->wire({.levelStartBar = ui.levelStartBar,
              .topBar = ui.topBar,
              .loader = ui.loader,
              .confettiArea = ui.confettiArea,
              .goldEffect = ui.goldEffect,
              .goldTemplate = &templates.coin(),
              .goldBurst = &templates.coinBurst(),
              .theGrid = theGrid,
              .enemyGrid = enemyGrid,
              .levelText = ui.levelTxt});

    // One position p selects the level, its fighter template and its card, so the three lists must
    // run in the same order and be equally complete. A family with four levels needs cards 0 to 3.
    for (const FighterFamily& family : fighterFamilies) {
        const std::vector<UnitLevel>& catalogue = units.levels(family.id);
        for (size_t p = 0; p < catalogue.size(); ++p) {
            // A copy, since the pointers filled in below belong to this scene while the catalogue
            // is shared content that must stay unchanged.
            CatalogueEntry c = catalogue[p].record;
            c.gameTemplate = &templates.fighter(family.id, p);
            // Only volley families are given a bullet; entries of the other families keep whatever
            // their record holds.
            if (family.style == FightStyle::volley) c.bulletTemplate = &templates.bullet();
            c.cardObject = ui.cards[indexOf(family.id)].at(p);
            army->addToCatalogue(family.id, c);
        }
    }
    // Copied for the same reason as the fighters' entries. The rocket stands outside the families
    // and has no card or bullet set here.
    CatalogueEntry rocket = units.rocket.record;
    rocket.gameTemplate = &templates.rocket();
    army->useRocket(rocket);
    army->useTemplates({.rocket = &templates.rocket(),
                        .upgradeEffect = &templates.upgradeEffect(),
                        .hitEffect = &templates.hitEffect(),
                        .destroyEffect = &templates.destroyEffect(),
                        .destroyEffectRocket = &templates.destroyEffectRocket()});
    army->showCardsIn({.area = ui.cardArea, .attackText = ui.attackText, .lifeText = ui.lifeText});

    // The counter is set at once and the prices per family. indexOf gives the slot on both sides,
    // so label and family cannot drift apart if the families are reordered.
    GoldManager::Labels goldLabels{.counter = ui.goldText};
    for (const FighterFamily& family : fighterFamilies)
        goldLabels.prices[indexOf(family.id)] = ui.purchase[indexOf(family.id)].goldText;
    gold->showOn(goldLabels);

    GameButtonManager::SceneParts buttonParts{.victoryPanel = ui.victoryPanel,
                                              .victoryButtonProtector = ui.victoryButtonProtector,
                                              .failPanel = ui.failPanel,
                                              .failButtonProtector = ui.failButtonProtector,
                                              .startFightButton = ui.startFightButton,
                                              .rocketButton = ui.rocketButton,
                                              .consent = ui.consent,
                                              .settings = ui.settings,
                                              .rateUsPanel = ui.rateUsPanel,
                                              .adsNotReadyPanel = ui.adsNotReadyPanel,
                                              .vibrationOff = ui.vibrationOff,
                                              .soundsOff = ui.soundsOff};
    // Each family has two purchase controls, one for gold and one for an ad. They must be filled
    // in before the wire call below receives the parts.
    for (const FighterFamily& family : fighterFamilies) {
        buttonParts.purchase[indexOf(family.id)].gold = ui.purchase[indexOf(family.id)].gold;
        buttonParts.purchase[indexOf(family.id)].ad = ui.purchase[indexOf(family.id)].ad;
    }
    buttons->wire(buttonParts);
    rockets->showOn(ui.rocketText);
    tutorial->wire({.hand = ui.tutorialHand, .hand2 = ui.tutorialHand2, .hand3 = ui.tutorialHand3});

    colors->useThemes(content_.arena().colorTemplates);
}
