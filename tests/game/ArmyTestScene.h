/*
 * Builds a complete small game in memory for one test and steers it frame by frame. The
 * constructor prepares the engine, its services and a private preference store; load() then builds
 * the scene and fills the raw pointers that the helpers use. After that a test advances time with
 * frame(), frames() or seconds(), or through the pointer helpers, which run frames of their own.
 * The helpers look up cells by a row digit followed by a column digit, such as "13". The
 * destructor takes the scene down before the store and its directory.
 */
#pragma once
// A small game scene for the army tests: the controller with its army, gold and button managers, two grids of
// 3 x 5 cells, a camera, catalogues of plain fighters and the card area. Frames run headless at 1/60 s and
// the pointer is driven in world coordinates.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "army/CharacterManager.h"
#include "battle/CharAI.h"
#include "economy/GoldManager.h"
#include "game/GlobalManager.h"
#include "game/PermData.h"
#include "levels/LevelGenerator.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/os/Os.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/PrefStore.h"
#include "platform/widgets/Text.h"
#include "ui/GameButtonManager.h"

class ArmyTestScene {
  public:
    static constexpr float cellStep = 1.5f;
    static constexpr float frameSeconds = 1.0f / 60.0f;

    // The level counts set how many melee and ranged records build() puts into the catalogues, so
    // they are only stored here and take effect in load().
    explicit ArmyTestScene(int meleeLevels = 6, int fireLevels = 8)
        : engine(1, 1080, 1920, true),
          os(false),
          clock(LocalClock::virtualAt(DateTime::fromFields(2026, 6, 1, 10, 0, 0))) {
        // The process id keeps parallel test processes apart and the serial keeps scenes within
        // one process apart, for example army-test-812-0 and army-test-812-1.
        static std::atomic<int> serial{0};
        dir = std::filesystem::temp_directory_path() /
              ("army-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        // Process ids are reused, so a directory left by an earlier run could otherwise supply old
        // preferences.
        std::filesystem::remove_all(dir);
        std::string error;
        store = PrefStore::open(dir / "prefs.db", &error);
        EXPECT_TRUE(store) << error;
        EngineServices services;
        services.store = store.get();
        services.os = &os;
        services.clock = &clock;
        // The services are passed as raw pointers to members of this object, so they have to be in
        // place before a scene is loaded and must outlive it.
        engine.setServices(services);
        fighterTemplate = {"fighter", [](Scene& s) { return makeFighter(s, "fighter"); }, {}};
        rocketTemplate = {"rocket", [](Scene& s) { return makeFighter(s, "rocket"); }, {}};
        meleeCount = meleeLevels;
        fireCount = fireLevels;
        Log::setEcho(false);
        // Discards lines logged so far, so that logged() searches what this scene produces.
        Log::take();
    }

    ~ArmyTestScene() {
        // The scene goes first, while the store, the clock and the os object still exist. The
        // store is then closed before its directory is deleted.
        engine.scenes().drop();
        store.reset();
        // With an error code the removal reports failure instead of throwing, which matters
        // because an exception leaving a destructor ends the program.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Builds the scene; prefs set before this are what the game finds at start-up.
    void load() {
        // The builder captures this, so the object has to stay at its address while the scene is
        // registered.
        engine.scenes().registerScene(1, [this](Scene& s) { build(s); });
        engine.scenes().loadNow(1);
        // loadNow() has run build() by this point, which is why gm and camera can be used right
        // after the frame.
        frame();
        gm->initialCamPos = camera->transform().position();
    }

    void frame() { engine.frame(frameSeconds); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Rounds to the nearest frame: 0.25 s gives 15 frames. Without the added half, a product just
    // below a whole number would lose a frame in the cast.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    Scene& scene() { return *engine.scene(); }

    GameObject* cell(bool ally, const std::string& coord) {
        return CharacterManager::findCell(ally ? gm->theGrid : gm->enemyGrid, coord);
    }
    // makeGrid() gives each cell its marker before a fighter can arrive, so the marker is child 0.
    GameObject* marker(bool ally, const std::string& coord) { return cell(ally, coord)->child(0); }
    // The fighter standing in a cell (its last living child after the marker), or nullptr.
    GameObject* occupant(bool ally, const std::string& coord) {
        GameObject* c = cell(ally, coord);
        // Runs from the last child down to index 1 and leaves out the marker at 0. With three
        // children it looks at 2 and then 1; with the marker alone the body does not run. A
        // fighter marked for destruction can still be listed as a child, so it is passed over.
        for (size_t i = c->childCount(); i-- > 1;)
            if (!c->child(i)->markedForDestroy()) return c->child(i);
        return nullptr;
    }
    // The argument must be a non-null object with a CharAI, since the result is dereferenced
    // without a check.
    static CharAI& ai(GameObject* fighter) { return *fighter->getComponent<CharAI>(); }
    // Gives the record id of the occupant, or -1 for an empty cell; 0 would not do as the empty
    // value because it is the first melee id.
    int idIn(bool ally, const std::string& coord) {
        GameObject* f = occupant(ally, coord);
        return f ? ai(f).me->id : -1;
    }

    // The pointer, at a world point; each call simulates one frame.
    void down(Vec3 world) { pointer(true, world); }
    // Same call as down(): a held pointer counts as a press or a slide depending on whether it was
    // already down in the frame before.
    void move(Vec3 world) { pointer(true, world); }
    void up() { pointer(false, lastPointer); }
    Vec3 centre(bool ally, const std::string& coord) { return cell(ally, coord)->transform().position(); }

    // Press on the fighter in cell `from`, slide through `via` cells and let go over the last one.
    void drag(const std::string& from, const std::vector<std::string>& via) {
        // A drag takes one frame for the press, eight for each cell in via and one for the
        // release, so two cells cost 18 frames. With an empty via it is a plain click on the
        // starting cell.
        down(centre(true, from));
        Vec3 at = centre(true, from);
        for (const std::string& coord : via) {
            Vec3 to = centre(true, coord);
            // The steps are measured from the start of the leg, so at must not change until the
            // leg is done. Between neighbouring cells 1.5 apart each step is 0.1875, which lets
            // the game see the pointer on its way instead of jumping.
            for (int i = 1; i <= 8; ++i) move(at + (to - at) * (static_cast<float>(i) / 8));
            at = to;
        }
        up();
    }

    // Taking the log empties it, so the lines are moved to kept first; a later question can then
    // still find a line that an earlier one collected. The text may match any part of a line.
    bool logged(const std::string& line) {
        for (const std::string& l : Log::take()) kept.push_back(l);
        for (const std::string& l : kept)
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

    Engine engine;
    std::filesystem::path dir;
    std::unique_ptr<PrefStore> store;
    Os os;
    LocalClock clock;
    Template fighterTemplate, rocketTemplate;
    int meleeCount, fireCount;
    // The pointers below are null until load() and belong to the scene, so they must not be used
    // after it is dropped.
    GlobalManager* gm = nullptr;
    CharacterManager* army = nullptr;
    GoldManager* gold = nullptr;
    GameButtonManager* buttons = nullptr;
    GameObject* camera = nullptr;
    std::vector<std::string> kept;

  private:
    // Builds the object that both templates produce; they differ in the name alone. The child
    // "part" gives the fighter a second sprite below its root.
    static GameObject* makeFighter(Scene& s, const char* name) {
        GameObject* f = s.createObject(name);
        f->setTag("character");
        f->addComponent<SpriteRenderer>()->sortingLayer = "Units";
        GameObject* part = s.createObject("part", f);
        part->addComponent<SpriteRenderer>()->sortingLayer = "Units";
        f->addComponent<Rigidbody2D>();
        f->addComponent<CircleCollider2D>()->radius = 0.3f;
        f->addComponent<CharAI>();
        return f;
    }

    // Lays out 15 cells whose names are row and column, with columns centred on x = 0 from -3 to
    // 3. The position already includes the grid's y because it is given in world coordinates.
    GameObject* makeGrid(Scene& s, const char* name, float y, bool enemy) {
        GameObject* grid = s.createObject(name);
        if (enemy) grid->setTag("enemygrid");
        grid->transform().setPosition({0, y, 0});
        GameObject* cells = s.createObject("cells", grid);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 5; ++col) {
                GameObject* c = s.createObject(std::to_string(row) + std::to_string(col), cells);
                c->setTag("cell");
                // Row 0 of both grids faces the middle and higher rows lie further back. With the
                // values from build(), the player's rows are at -1.5, -3 and -4.5 and the enemy's
                // at 3, 4.5 and 6, so player cell "13" is at (1.5, -3).
                float rowY = enemy ? row * cellStep : -row * cellStep;
                c->transform().setPosition({(col - 2) * cellStep, y + rowY, 0});
                // A box of 1.2 on a step of 1.5 leaves a gap of 0.3, so neighbouring cells do not
                // overlap and a point belongs to at most one of them.
                c->addComponent<BoxCollider2D>()->size = {1.2f, 1.2f};
                c->addComponent<SpriteRenderer>()->sortingLayer = "Background";
                // Must stay the first child of the cell, because marker() and occupant() rely on
                // that index.
                GameObject* m = s.createObject("marker", c);
                m->addComponent<SpriteRenderer>();
                m->setActive(false);
            }
        return grid;
    }

    void build(Scene& s) {
        // The ray cast ranks colliders as the game draws them, as in the game's scenes.
        s.physics().setPickOrder(&Renderer::drawKey);
        camera = s.createObject("Main Camera");
        camera->setTag("MainCamera");
        camera->transform().setPosition({0, 0, -10});
        camera->addComponent<Camera>();

        GameObject* ctl = s.createObject("GlobalManager");
        gm = ctl->addComponent<GlobalManager>();
        army = ctl->addComponent<CharacterManager>();
        gold = ctl->addComponent<GoldManager>();
        buttons = ctl->addComponent<GameButtonManager>();
        ctl->addComponent<PermData>();
        ctl->addComponent<LevelGenerator>();
        gm->theGrid = makeGrid(s, "theGrid", -1.5f, false);
        gm->enemyGrid = makeGrid(s, "enemyGrid", 3.0f, true);

        // Melee ids equal their catalogue position and ranged ids are the position plus 1000, so
        // ranged position 3 has id 1003.
        for (int p = 0; p < meleeCount; ++p) army->meleeChars.push_back(record(p, true, s));
        for (int p = 0; p < fireCount; ++p) army->fireChars.push_back(record(1000 + p, false, s));
        army->rocket = {};
        army->rocket.id = 999;
        army->rocket.isMelee = true;
        army->rocket.isRocket = true;
        army->rocket.life = 1;
        army->rocket.gameTemplate = &rocketTemplate;
        army->rocketTemplate = &rocketTemplate;

        GameObject* canvas = s.createObject("Canvas");
        army->cardArea = s.createObject("cardArea", canvas);
        army->cardArea->setActive(false);
        army->attackText = s.createObject("attackText", canvas)->addComponent<Text>();
        army->lifeText = s.createObject("lifeText", canvas)->addComponent<Text>();
        gold->goldText = s.createObject("goldText", canvas)->addComponent<Text>();
        gold->meleeButtonGoldText = s.createObject("meleeButtonGoldText", canvas)->addComponent<Text>();
        gold->fireButtonGoldText = s.createObject("fireButtonGoldText", canvas)->addComponent<Text>();
        // Each entry pairs the address of a button manager field with an object name, so the loop
        // can create the object and store it in that field. The panels and protectors are hidden
        // afterwards; the buttons stay active.
        for (auto [field, name] : std::vector<std::pair<GameObject**, const char*>>{
                 {&buttons->victoryPanel, "victoryPanel"},
                 {&buttons->failPanel, "failPanel"},
                 {&buttons->victoryButtonProtector, "victoryButtonProtector"},
                 {&buttons->failButtonProtector, "failButtonProtector"},
                 {&buttons->startFightButton, "startFightButton"},
                 {&buttons->meleeButtonAd, "meleeButtonAd"},
                 {&buttons->meleeButtonGold, "meleeButtonGold"},
                 {&buttons->fireButtonAd, "fireButtonAd"},
                 {&buttons->fireButtonGold, "fireButtonGold"},
                 {&buttons->rocketButton, "rocketButton"}}) {
            *field = s.createObject(name, canvas);
        }
        buttons->victoryPanel->setActive(false);
        buttons->failPanel->setActive(false);
        buttons->victoryButtonProtector->setActive(false);
        buttons->failButtonProtector->setActive(false);
        gm->goldEffect = s.createObject("goldEffect", canvas);
        gm->goldEffect->setActive(false);
    }

    // Makes one catalogue entry with a hidden card of its own. The records share one fighter
    // template, which is a member of this object and so outlives them.
    Character record(int id, bool melee, Scene& s) {
        Character c;
        c.id = id;
        c.isMelee = melee;
        // The remainder makes attack and life depend on the position alone: ids 3 and 1003 both
        // get attack 13 and life 103.
        c.attack = 10 + id % 1000;
        c.life = 100 + id % 1000;
        c.gameTemplate = &fighterTemplate;
        c.cardObject = s.createObject("card" + std::to_string(id));
        c.cardObject->setActive(false);
        return c;
    }

    // Turns a world point into a pointer position, sets it and runs the frame in which the game
    // sees it. The point is remembered so that up() can release in the same place.
    void pointer(bool isDown, Vec3 world) {
        lastPointer = world;
        Vec3 screen = camera->getComponent<Camera>()->worldToScreen(world);
        // The y axis is flipped between the camera's screen point and the input: at a height of
        // 1920, a y of 480 is handed over as 1440.
        engine.input().setPointer(isDown, {screen.x, static_cast<float>(engine.screenHeight()) - screen.y},
                                  engine.screenHeight());
        frame();
    }

    Vec3 lastPointer{};
};
