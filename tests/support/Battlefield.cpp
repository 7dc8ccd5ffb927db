/*
 * Builds fights by hand for tests: a record is copied from a catalogue level, given the test's
 * figures and stored with its look, and spawn() later turns it into a fighter in the scene. The
 * stored look is found again by the record's address, so spawn() must get the very reference that
 * melee() or ranged() returned for the look to apply. Other helpers count live objects or fetch
 * scene pieces, throwing when an expected piece is absent.
 */
#include "Battlefield.h"

#include <stdexcept>

#include "army/ArmyManager.h"
#include "battle/FighterAnimation.h"
#include "battle/FighterBrain.h"
#include "battle/ProjectileMover.h"
#include "flow/GameController.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"

Battlefield::Battlefield(const TestWorldOptions& options) : TestWorld(options) {
    reachLevel();
    clearStage();
}

CatalogueEntry& Battlefield::melee(int attack, int life, float standDistance, PlacedLook look) {
    // A deque leaves its elements in place when it grows at the end, so references handed out
    // earlier stay valid and lookOf() can compare addresses.
    Record& r = records_.emplace_back(Record{army().stock(FamilyId::melee).chars.at(0), look});
    r.character.attack = attack;
    r.character.life = life;
    r.character.standDistance = standDistance;
    return r.character;
}

CatalogueEntry& Battlefield::ranged(int attack, int life, int barrelCount, float timeBtwBullets,
                                    PlacedLook look) {
    // The look picks the template while barrelCount stays in the record: with barrelCount 1 and
    // look.barrels 3, the first level with 3 or more barrels is copied, its record says 1, and
    // spawn() puts 3 in use.
    if (look.barrels == 0) look.barrels = barrelCount;
    const CatalogueEntry* level = nullptr;
    for (const CatalogueEntry& c : army().stock(FamilyId::ranged).chars)
        if (c.barrelCount >= look.barrels) {
            level = &c;
            break;
        }
    if (!level) throw std::runtime_error("no ranged level has " + std::to_string(look.barrels) + " barrels");
    Record& r = records_.emplace_back(Record{*level, look});
    CatalogueEntry& c = r.character;
    c.attack = attack;
    c.life = life;
    c.barrelCount = barrelCount;
    c.standDistance = 6;
    c.timeBtwBullets = timeBtwBullets;
    c.bulletScale = 0.3f;
    c.bulletSpeed = 8;
    return c;
}

// Null for a record not made here, such as a catalogue entry or a copy; spawn() then leaves the
// template's settings alone.
const PlacedLook* Battlefield::lookOf(const CatalogueEntry& record) const {
    for (const Record& r : records_)
        if (&r.character == &record) return &r.look;
    return nullptr;
}

GameObject* Battlefield::spawn(const CatalogueEntry& record, bool enemy, Vec2 at) {
    if (!record.gameTemplate) throw std::runtime_error("a record without a template");
    GameObject* o = scene().instantiate(*record.gameTemplate, {at.x, at.y, 0}, enemy ? -90.0f : 90.0f);
    army().equip(*o);
    FighterBrain& fighter = ai(o);
    fighter.enlist(record, nullptr, enemy, 1);
    if (const PlacedLook* look = lookOf(record)) {
        if (record.family != FamilyId::melee) fighter.setBarrelsInUse(look->barrels);
        if (look->triggFreq > 0) {
            FighterAnimation& anim = *o->getComponent<FighterAnimation>();
            FighterAnimation::Moves moves = anim.moves();
            moves.cycleSeconds = look->triggFreq;
            anim.setMoves(std::move(moves));
        }
        if (look->zeroBarrel)
            for (int i = 0; i < FighterBrain::maxBarrels; ++i)
                if (GameObject* point = fighter.firePoint(i)) point->transform().setLocalPosition({});
    }
    army().join(o, !enemy);
    return o;
}

void Battlefield::startFight() {
    gm().setFightRunning(true);
}

int Battlefield::projectiles() {
    int n = 0;
    // Objects marked for destruction can still be in the scene's list, so they are left out; the
    // condition adds 1 or 0.
    for (const auto& o : scene().objects()) n += !o->markedForDestroy() && o->getComponent<ProjectileMover>();
    return n;
}

int Battlefield::objectsNamed(const std::string& name) {
    int n = 0;
    for (const auto& o : scene().objects()) n += !o->markedForDestroy() && o->name() == name;
    return n;
}

GameObject& Battlefield::camera() {
    GameObject* cam = gm().mainCamera();
    if (!cam) throw std::runtime_error("the scene has no main camera");
    return *cam;
}

Vec2 Battlefield::borders() {
    GameObject* right = camera().find("destroypointx2");
    GameObject* top = camera().find("destroypointy2");
    if (!right || !top) throw std::runtime_error("the camera has no projectile borders");
    // The markers' local x and y are the half-extents: 3 and 5 stand for a box 6 wide and 10 high.
    return {right->transform().localPosition().x, top->transform().localPosition().y};
}

const Template& Battlefield::bulletTemplate() {
    const Template* t = army().stock(FamilyId::ranged).chars.at(0).bulletTemplate;
    if (!t) throw std::runtime_error("the catalogue has no projectile");
    return *t;
}

const Template& Battlefield::hitEffect() {
    if (!army().templates().hitEffect) throw std::runtime_error("the army has no hit effect");
    return *army().templates().hitEffect;
}
