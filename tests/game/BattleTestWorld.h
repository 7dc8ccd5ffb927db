/*
 * Sets up a complete engine in the World constructor: the services come first, then the templates,
 * then a scene that build() fills, and one step that runs the components' start-up. A test then
 * makes records with melee() or ranged(), turns them into objects with spawn(), calls startFight()
 * and advances time with frames() or seconds(). The raw pointers to managers and objects belong to
 * the scene and hold until it is dropped. RemoteDataManager has one service for the whole process,
 * so two worlds alive at once would share it, and the first to be destroyed would clear it for
 * both.
 */
#pragma once
// A small headless battlefield for the battle tests: an engine with a store, recorded audio and OS, the
// remote defaults, a camera with the four projectile borders, the game controller's object with the managers
// the fight uses, a player grid of a few cells, and test-only fighter, projectile and effect templates.
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "army/CharStatus.h"
#include "army/Character.h"
#include "army/CharacterManager.h"
#include "battle/BulletMover.h"
#include "battle/CharAI.h"
#include "battle/CharAnim.h"
#include "battle/EffectPlayer.h"
#include "battle/RocketManager.h"
#include "content/SoundLibrary.h"
#include "game/GlobalManager.h"
#include "game/PermData.h"
#include "levels/LevelGenerator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/os/Os.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/remoteconfig/RemoteConfigService.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/PrefStore.h"
#include "services/FBaseManager.h"
#include "services/RemoteDataManager.h"
#include "ui/SoundManager.h"

namespace battletest {

namespace fs = std::filesystem;

struct FighterLook {
    int barrels = 0;          // barrels on the template (CharAI::namluCount)
    int attackAnim = 0;       // kind played while attacking (5: the melee lunge)
    float triggFreq = 1;      // seconds between idle cycles
    bool zeroBarrel = false;  // fire points on their barrels: projectiles with no direction
};

class World {
  public:
    static constexpr float frame = 1.0f / 60.0f;

    explicit World(uint64_t seed = 1, std::map<std::string, double> remoteOverrides = {}) {
        Log::setEcho(false);
        // The process id keeps parallel test runs apart and the counter keeps worlds of one
        // process apart, as in battle-4711-0 and battle-4711-1.
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("battle-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        store = PrefStore::open(dir / "prefs.db", nullptr);
        engine = std::make_unique<Engine>(seed, 1080, 1920, true);
        audio = AudioSystem::recording(engine->time());
        SoundLibrary::addTo(*audio);
        remote = std::make_unique<RemoteConfigService>(RemoteConfigService::Options{"", dir, true, {}});
        std::map<std::string, double> defaults;
        // The overrides are written second, so a key present in both maps ends up with the test's
        // value.
        for (const auto& [key, value] : FBaseManager::defaultConfigs()) defaults[key] = value;
        for (const auto& [key, value] : remoteOverrides) defaults[key] = value;
        remote->setDefaults(defaults);
        // Services are in place before the scene loads, because its components may ask for them as
        // soon as they start.
        RemoteDataManager::setService(remote.get());
        EngineServices services;
        services.store = store.get();
        services.os = &os;
        services.audio = audio.get();
        services.remote = remote.get();
        services.clock = &clock;
        engine->setServices(services);
        makeTemplates();
        // The callback holds this, so the world must stay at one address; its unique_ptr members
        // and declared destructor already rule out copying and moving.
        engine->scenes().registerScene(1, [this](Scene& s) { build(s); });
        engine->scenes().loadNow(1);
        step();  // the controller's start-up
        gm->levelGenerator =
            levelGenerator;  // the start-up looks managers up on the controller's object only
        // What start-up logged, played or vibrated is thrown away, so a test counts from zero.
        Log::take();
        audio->takeSounds();
        os.takeHaptics();
    }

    ~World() {
        // Order matters in teardown: the global pointer is cleared before remote goes, the scene
        // is dropped while the services its objects may use still exist, and the directory is
        // removed after the store that has its file there is gone.
        RemoteDataManager::setService(nullptr);
        engine->scenes().drop();
        engine.reset();
        audio.reset();
        remote.reset();
        store.reset();
        fs::remove_all(dir);
    }

    Scene& scene() { return *engine->scene(); }
    void step(float dt = frame) { engine->frame(dt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Adding 0.5 rounds to the nearest frame: 0.33 s is 19.8, so 20 frames, where a plain cast
    // would give 19.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    void startFight() { gm->fightStarted = true; }

    // A record with its own template; addresses stay valid for the world's life.
    Character& melee(int attack, int life, float standDistance = 1, FighterLook look = {0, 5, 1}) {
        look.barrels = 0;
        Character& c = records.emplace_back();
        // Both kinds of record draw on one counter, so a melee record followed by a ranged one get
        // ids 1 and 1002.
        c.id = static_cast<int32_t>(records.size());
        c.attack = attack;
        c.life = life;
        c.isMelee = true;
        c.standDistance = standDistance;
        c.gameTemplate = &fighterTemplate(look);
        return c;
    }
    Character& ranged(int attack, int life, int namluCount, float timeBtwBullets = 1, FighterLook look = {}) {
        // A look with no barrels takes the record's count, so the template normally matches it; a
        // look with its own count is kept, and the two may then differ.
        if (look.barrels == 0) look.barrels = namluCount;
        Character& c = records.emplace_back();
        c.id = 1000 + static_cast<int32_t>(records.size());
        c.attack = attack;
        c.life = life;
        c.namluCount = namluCount;
        c.isMelee = false;
        c.standDistance = 6;
        c.timeBtwBullets = timeBtwBullets;
        c.bulletTemplate = &bulletTemplate;
        c.bulletScale = 0.3f;
        c.bulletSpeed = 8;
        c.gameTemplate = &fighterTemplate(look);
        return c;
    }

    // Places a fighter as the army manager does, at a world point instead of a cell.
    GameObject* spawn(const Character& rec, bool enemy, Vec2 at) {
        // The template's weapon and fire points lie along its x axis, so the opposite turns make
        // the two sides face each other when the enemy is placed above.
        GameObject* o = scene().instantiate(*rec.gameTemplate, {at.x, at.y, 0}, enemy ? -90.0f : 90.0f);
        CharAI* ai = o->getComponent<CharAI>();
        ai->setMe(rec);
        ai->amIEnemy = enemy;
        (enemy ? cm->enemyArmy : cm->myArmy).push_back(o);
        return o;
    }
    static CharAI& ai(GameObject* o) { return *o->getComponent<CharAI>(); }

    int count(const std::string& line) {
        // Log::take() hands over the new lines and empties the log, so they are kept in logSeen.
        // That makes the count cover the world's life since construction and lets a second call
        // for another line still find old ones.
        for (std::string& l : Log::take()) logSeen.push_back(std::move(l));
        int n = 0;
        for (const std::string& l : logSeen) n += l == line;
        return n;
    }
    int projectiles() {
        int n = 0;
        // An object marked for destruction can still be in the scene's list, so it is left out of
        // the count.
        for (const auto& o : scene().objects()) n += !o->markedForDestroy() && o->getComponent<BulletMover>();
        return n;
    }
    int objectsNamed(const std::string& name) {
        int n = 0;
        for (const auto& o : scene().objects()) n += !o->markedForDestroy() && o->name() == name;
        return n;
    }

    fs::path dir;
    std::unique_ptr<PrefStore> store;
    Os os{false};
    LocalClock clock = LocalClock::virtualAt(DateTime::fromFields(2026, 6, 1, 10, 0, 0));
    std::unique_ptr<Engine> engine;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<RemoteConfigService> remote;

    GlobalManager* gm = nullptr;
    CharacterManager* cm = nullptr;
    SoundManager* sound = nullptr;
    RocketManager* rockets = nullptr;
    PermData* perm = nullptr;
    LevelGenerator* levelGenerator = nullptr;
    GameObject* camera = nullptr;
    GameObject* cells = nullptr;
    std::vector<std::string> logSeen;

    Template bulletTemplate, hitTemplate, deathTemplate, blastTemplate, rocketTemplate;
    // A deque doesn't move its elements when it grows at the end, so the references handed out and
    // the template addresses stored in records stay good.
    std::deque<Template> fighterTemplates;
    std::deque<Character> records;

    // Border markers at x = +-4 and y = +-8 around the camera.
    static constexpr float borderX = 4, borderY = 8;

  private:
    void build(Scene& s) {
        camera = s.createObject("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>();
        struct Marker {
            const char* name;
            Vec3 at;
        };
        // The markers are children of the camera, so the borders move along when it moves.
        for (Marker m : {Marker{"destroypointx1", {-borderX, 0, 0}},
                         {"destroypointx2", {borderX, 0, 0}},
                         {"destroypointy1", {0, -borderY, 0}},
                         {"destroypointy2", {0, borderY, 0}}})
            s.createObject(m.name, camera)->transform().setLocalPosition(m.at);

        GameObject* controller = s.createObject("GameController");
        gm = controller->addComponent<GlobalManager>();
        cm = controller->addComponent<CharacterManager>();
        perm = controller->addComponent<PermData>();
        sound = controller->addComponent<SoundManager>();
        rockets = controller->addComponent<RocketManager>();
        cm->hitEffect = &hitTemplate;
        cm->destroyEffect = &deathTemplate;
        cm->destroyEffectRocket = &blastTemplate;
        cm->rocketTemplate = &rocketTemplate;
        cm->rocket.id = 999;
        cm->rocket.attack = 40;
        cm->rocket.life = 5;
        cm->rocket.isMelee = true;
        cm->rocket.isRocket = true;
        cm->rocket.standDistance = 0.6f;

        // The player's grid, far below the battlefield: three cells in a row.
        GameObject* grid = s.createObject("theGrid");
        grid->transform().setPosition({0, -30, 0});
        cells = s.createObject("cells", grid);
        for (int i = 0; i < 3; ++i) {
            GameObject* cell = s.createObject("0" + std::to_string(i), cells);
            cell->setTag("cell");
            // The cells are 2 apart at x = -2, 0 and 2, and with a collider 1.5 wide there is a
            // gap of 0.5 between neighbours.
            cell->transform().setLocalPosition({static_cast<float>(i) * 2 - 2, 0, 0});
            cell->addComponent<BoxCollider2D>()->size = {1.5f, 1.5f};
            s.createObject("marker", cell)->addComponent<SpriteRenderer>();
        }
        gm->theGrid = grid;

        GameObject* levels = s.createObject("levels");
        levelGenerator = levels->addComponent<LevelGenerator>();
        levelGenerator->spawnAreaBullets = s.createObject("spawnAreaBullets");
    }

    static void addEffect(Template& t, const char* name) {
        t.name = name;
        // The callback keeps just the pointer, so name must outlive the template; the callers pass
        // string literals.
        t.build = [name](Scene& s) {
            GameObject* o = s.createObject(name);
            o->addComponent<SpriteRenderer>();
            o->addComponent<EffectPlayer>();
            return o;
        };
    }

    void makeTemplates() {
        bulletTemplate.name = "bullet";
        bulletTemplate.build = [](Scene& s) {
            GameObject* o = s.createObject("bullet");
            o->setTag("bullet");
            o->addComponent<Rigidbody2D>()->setBodyType(BodyType::Kinematic);
            o->addComponent<CircleCollider2D>()->radius = 0.1f;
            o->addComponent<BulletMover>();
            return o;
        };
        addEffect(hitTemplate, "hitEffect");
        addEffect(deathTemplate, "destroyEffect");
        addEffect(blastTemplate, "destroyEffectRocket");
        rocketTemplate.name = "rocket";
        rocketTemplate.build = [](Scene& s) {
            GameObject* o = s.createObject("rocket");
            o->setTag("character");
            o->addComponent<Rigidbody2D>();
            o->addComponent<CircleCollider2D>()->radius = 0.25f;
            o->addComponent<CharAI>();
            CharAnim* anim = o->addComponent<CharAnim>();
            anim->charParts = {s.createObject("body", o)};
            return o;
        };
    }

    Template& fighterTemplate(FighterLook look) {
        Template& t = fighterTemplates.emplace_back();
        t.name = "fighter" + std::to_string(fighterTemplates.size());
        // The look is copied into the callback because it runs at spawn time, after this call's
        // parameter is gone.
        t.build = [look](Scene& s) {
            GameObject* o = s.createObject("fighter");
            o->setTag("character");
            o->addComponent<Rigidbody2D>();
            o->addComponent<CircleCollider2D>()->radius = 0.3f;
            CharAI* ai = o->addComponent<CharAI>();
            CharAnim* anim = o->addComponent<CharAnim>();
            anim->attackAnim = look.attackAnim;
            anim->triggFreq = look.triggFreq;
            GameObject* body = s.createObject("body", o);
            GameObject* weapon = s.createObject("weapon", o);
            weapon->transform().setLocalPosition({0.2f, 0, 0});
            // The weapon fills two slots, so code that goes by part index finds three parts
            // although two objects exist.
            anim->charParts = {body, weapon, weapon};
            ai->namluCount = look.barrels;
            // The barrels and fire points are separate named members of CharAI; the two arrays of
            // their addresses let the loop fill them by index, and the limit of 4 keeps it inside
            // the arrays.
            GameObject** barrels[] = {&ai->namlu, &ai->namlu2, &ai->namlu3, &ai->namlu4};
            GameObject** points[] = {&ai->firePoint, &ai->firePoint2, &ai->firePoint3, &ai->firePoint4};
            for (int k = 0; k < look.barrels && k < 4; ++k) {
                GameObject* gun = s.createObject("gun" + std::to_string(k + 1), o);
                GameObject* barrel = s.createObject("namlu" + std::to_string(k + 1), gun);
                // Barrels 1 to 4 sit at y = -0.15, -0.05, 0.05 and 0.15, centred when all four
                // exist; a single barrel sits at -0.15.
                barrel->transform().setLocalPosition({0, (static_cast<float>(k) - 1.5f) * 0.1f, 0});
                GameObject* point = s.createObject("firePoint" + std::to_string(k + 1), barrel);
                // A projectile's direction comes from the step between barrel and fire point, so
                // an offset of 0 gives it none.
                point->transform().setLocalPosition({look.zeroBarrel ? 0.0f : 0.35f, 0, 0});
                *barrels[k] = barrel;
                *points[k] = point;
            }
            return o;
        };
        return t;
    }
};

}  // namespace battletest
