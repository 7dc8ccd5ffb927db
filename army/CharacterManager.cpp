/*
 * Creates, drags, merges, saves and removes the fighters of both armies. Creation picks a cell,
 * looks up the catalogue record, places the fighter and adds it to its side's list; destroyChar
 * takes it off the list again and checks the battle's outcome, so the two lists decide who has
 * won. Each frame runs pick-up, drag and release, and a release either merges the held fighter
 * into the next level or brings it back to its cell. A merge rewrites the saved army, from which
 * startMyArmy rebuilds the player's side. init() has to run before the counters change, or the
 * defaults would overwrite the stored values.
 */
#include "army/CharacterManager.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <stdexcept>

#include "army/JsonHelper.h"
#include "army/UnitCatalogue.h"
#include "battle/AnimationManager.h"
#include "battle/CharAI.h"
#include "game/GlobalManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/engine/Tweens.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/PrefStore.h"
#include "platform/widgets/Text.h"
#include "ui/GameButtonManager.h"
#include "ui/SoundManager.h"
#include "ui/Vibrate.h"

namespace {

int32_t stored(PrefStore& store, const char* key, int32_t def) {
    return store.has(key) ? store.getInt(key, def) : def;
}

// Turns a null pointer into a std::runtime_error that names the missing thing, so the code after
// it can work with a reference.
template <class T>
T& need(T* p, const char* what) {
    if (!p) throw std::runtime_error(std::string("missing ") + what);
    return *p;
}

// Null when there is no GlobalManager or it has no sound manager; callers then go on without the
// sound.
SoundManager* sounds() {
    GlobalManager* gm = GlobalManager::instance.get();
    return gm ? gm->soundManager : nullptr;
}

// A counter stops at the ends of the 32-bit range instead of wrapping round.
int32_t raised(int32_t counter, int32_t val) {
    // The sum is formed in 64 bits, where two 32-bit values cannot overflow, and only then
    // limited: 2147483647 + 1 stays 2147483647 instead of turning negative.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{counter} + val, INT32_MIN, INT32_MAX));
}

// The ranged position of a saved id; ids far outside the catalogues still come out below or above them.
int rangedPosition(int32_t charId) {
    // An id of fireOffset + 2 gives position 2. An id below fireOffset gives a negative position,
    // which generateFire with a coord and no scale raises to 0.
    return static_cast<int>(
        std::clamp<int64_t>(int64_t{charId} - UnitCatalogue::fireOffset, INT32_MIN, INT32_MAX));
}

constexpr long pulseMs = 150;
constexpr float returnGlideSeconds = 0.2f;

}  // namespace

// ---- counters -------------------------------------------------------------------------------------------

void CharacterManager::init() {
    PrefStore& store = engine().store();
    meleeCreate = stored(store, "meleeCreate", 1);
    fireCreate = stored(store, "fireCreate", 1);
    meleeMaxUp = stored(store, "meleeMaxUp", 0);
    fireMaxUp = stored(store, "fireMaxUp", 0);
}

void CharacterManager::increaseMeleeCreate(int32_t val) {
    meleeCreate = raised(meleeCreate, val);
    engine().store().setInt("meleeCreate", meleeCreate);
}

void CharacterManager::increaseFireCreate(int32_t val) {
    fireCreate = raised(fireCreate, val);
    engine().store().setInt("fireCreate", fireCreate);
}

void CharacterManager::saveMaxUps() {
    engine().store().setInt("fireMaxUp", fireMaxUp);
    engine().store().setInt("meleeMaxUp", meleeMaxUp);
}

// Best levels are kept as record ids, one for each family, and ids rise with the level inside a
// family. An equal or lower id returns early, so the card appears only for a new best: with a best
// of 3, id 3 does nothing, while id 4 is stored and shown.
void CharacterManager::checkMaxCharacterCard(const Character& ch) {
    int32_t& best = ch.isMelee ? meleeMaxUp : fireMaxUp;
    if (best >= ch.id) return;
    best = ch.id;
    saveMaxUps();
    showCardArea(ch);
}

// ---- lookup ---------------------------------------------------------------------------------------------

const Character* CharacterManager::getChar(int32_t id) const {
    for (auto& c : meleeChars)
        if (c.id == id) return &c;
    for (auto& c : fireChars)
        if (c.id == id) return &c;
    return nullptr;
}

// Counts in catalogue positions, not ids: with five records, position 3 leads to the record at 4,
// and position 4 gives null. The result points into the catalogue vector, so adding or removing
// records would leave it dangling.
const Character* CharacterManager::nextLevelOf(const Character& ch) const {
    const std::vector<Character>& catalogue = ch.isMelee ? meleeChars : fireChars;
    int next = UnitCatalogue::position(ch.id, ch.isMelee) + 1;
    // A next below 1 means that ch had a negative position, so its id doesn't belong to this
    // catalogue.
    if (next < 1 || next >= static_cast<int>(catalogue.size())) return nullptr;
    return &catalogue[static_cast<size_t>(next)];
}

bool CharacterManager::isLastLevel(const Character& ch) const {
    const std::vector<Character>& catalogue = ch.isMelee ? meleeChars : fireChars;
    return UnitCatalogue::isLastLevel(ch.id, ch.isMelee, static_cast<int32_t>(catalogue.size()));
}

// putGenerated calls this before it instantiates anything, which is why a bad index leaves no
// half-made fighter behind.
const Character& CharacterManager::record(int index, bool melee) const {
    const std::vector<Character>& catalogue = melee ? meleeChars : fireChars;
    if (index < 0 || index >= static_cast<int>(catalogue.size()))
        throw std::runtime_error("no " + std::string(melee ? "melee" : "ranged") + " fighter at position " +
                                 std::to_string(index));
    return catalogue[static_cast<size_t>(index)];
}

// ---- cells ----------------------------------------------------------------------------------------------

GameObject* CharacterManager::gridOf(bool toAlly) {
    GlobalManager* gm = GlobalManager::instance.get();
    if (!gm) return nullptr;
    return toAlly ? gm->theGrid : gm->enemyGrid;
}

// The cells are looked up under the grid's first child, so that child has to stay the cell
// container. A missing grid or container gives null, just like an unknown coord.
GameObject* CharacterManager::findCell(GameObject* grid, const std::string& coord) {
    GameObject* cells = grid ? grid->child(0) : nullptr;
    return cells ? cells->find(coord) : nullptr;
}

// A missing grid or cell container counts as full. Asking here first avoids the exception that
// randomFreeCell throws when there is no free cell.
bool CharacterManager::hasFreeCell(bool toAlly) const {
    GameObject* grid = gridOf(toAlly);
    GameObject* cells = grid ? grid->child(0) : nullptr;
    if (!cells) return false;
    return std::any_of(cells->children().begin(), cells->children().end(),
                       [](const GameObject* cell) { return isFree(*cell); });
}

GameObject* CharacterManager::randomFreeCell(GameObject* grid) {
    GameObject* cells = &need(grid ? grid->child(0) : nullptr, "grid cells");
    std::vector<GameObject*> free;
    for (GameObject* cell : cells->children())
        if (isFree(*cell)) free.push_back(cell);
    if (free.empty()) throw std::runtime_error("no free cell on " + grid->name());
    // The size is passed as the upper end, so this relies on range() leaving that end out: three
    // free cells need an index of 0, 1 or 2.
    return free[static_cast<size_t>(engine().random().range(0, static_cast<int>(free.size())))];
}

GameObject* CharacterManager::namedCell(GameObject* grid, const std::string& coord) const {
    GameObject* cell = findCell(grid, coord);
    if (!cell) throw std::runtime_error("no cell \"" + coord + "\"");
    return cell;
}

// ---- creation -------------------------------------------------------------------------------------------

int CharacterManager::clampIndex(int index, size_t meleeCount, size_t fireCount) {
    // With 10 melee and 8 ranged records, index 9 becomes 7 and index -3 becomes 0. The lower
    // limit is applied last, so an empty catalogue yields 0 instead of -1, and record() then
    // throws if the catalogue asked for is the empty one.
    index = std::min(index, static_cast<int>(fireCount) - 1);
    index = std::min(index, static_cast<int>(meleeCount) - 1);
    return std::max(index, 0);
}

GameObject* CharacterManager::generateMelee(int index, bool toAlly) {
    return generateChar(index, toAlly, true, 1);
}
GameObject* CharacterManager::generateFire(int index, bool toAlly) {
    return generateChar(index, toAlly, false, 1);
}

GameObject* CharacterManager::generateMelee(int index, bool toAlly, float scaleConst) {
    return generateChar(index, toAlly, true, scaleConst);
}

GameObject* CharacterManager::generateFire(int index, bool toAlly, float scaleConst) {
    return generateChar(index, toAlly, false, scaleConst);
}

GameObject* CharacterManager::generateMelee(int index, bool toAlly, const std::string& coord) {
    return generateChar(clampIndex(index, meleeChars.size(), fireChars.size()), toAlly, true, coord, 1);
}

GameObject* CharacterManager::generateFire(int index, bool toAlly, const std::string& coord) {
    return generateChar(clampIndex(index, meleeChars.size(), fireChars.size()), toAlly, false, coord, 1);
}

GameObject* CharacterManager::generateMelee(int index, bool toAlly, const std::string& coord,
                                            float scaleConst) {
    return generateChar(index, toAlly, true, coord, scaleConst);
}

GameObject* CharacterManager::generateFire(int index, bool toAlly, const std::string& coord,
                                           float scaleConst) {
    return generateChar(index, toAlly, false, coord, scaleConst);
}

GameObject* CharacterManager::generateChar(int index, bool toAlly, bool melee, float scaleConst) {
    return putGenerated(index, toAlly, melee, randomFreeCell(gridOf(toAlly)), scaleConst);
}

GameObject* CharacterManager::generateChar(int index, bool toAlly, bool melee, const std::string& coord,
                                           float scaleConst) {
    return putGenerated(index, toAlly, melee, namedCell(gridOf(toAlly), coord), scaleConst);
}

GameObject* CharacterManager::putGenerated(int index, bool toAlly, bool melee, GameObject* randomElement,
                                           float scaleConst) {
    const Character& ch = record(index, melee);
    GameObject* fighter =
        place(need(ch.gameTemplate, "fighter template"), ch, randomElement, toAlly, scaleConst);
    if (!toAlly) {
        // Enemies are drawn on their own layer, so the two sides never interleave.
        std::vector<GameObject*> stack{fighter};
        // Visits the fighter and all its descendants, since sprites may sit at any depth; a sprite
        // left out would stay on its old layer.
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (auto* sprite = o->getComponent<SpriteRenderer>()) sprite->sortingLayer = "env3";
            for (GameObject* c : o->children()) stack.push_back(c);
        }
    }
    (toAlly ? myArmy : enemyArmy).push_back(fighter);
    return fighter;
}

// Shared by fighters and rockets. It doesn't add the new object to an army list: the caller has
// to, or checkWinner and saveCurrentArmy won't know of it.
GameObject* CharacterManager::place(const Template& tmpl, const Character& ch, GameObject* cell, bool toAlly,
                                    float scaleConst) {
    need(cell, "cell");
    GameObject* fighter = scene().instantiate(tmpl, cell->transform().position(), 0);
    fighter->transform().setRotation(toAlly ? 90.0f : -90.0f);
    // The template's scale is read before parenting and applied afterwards, so it holds relative
    // to the cell: a template scale of 2 with a scaleConst of 1.5 ends as a local scale of 3.
    Vec3 own = fighter->transform().localScale();
    fighter->setParent(cell, true);
    fighter->transform().setLocalScale(own * scaleConst);
    CharAI& ai = need(fighter->getComponent<CharAI>(), "fighter behaviour");
    ai.currentCell = cell;
    ai.setMe(ch);
    ai.scaleFact = scaleConst;
    ai.amIEnemy = !toAlly;
    return fighter;
}

// ---- rockets --------------------------------------------------------------------------------------------

GameObject* CharacterManager::generateRocket() {
    return generateRocket(1.0f);
}

GameObject* CharacterManager::generateRocket(float scaleConst) {
    return putGeneratedRocket(randomFreeCell(gridOf(true)), scaleConst);
}

GameObject* CharacterManager::generateRocket(const std::string& coord) {
    return generateRocket(coord, 1.0f);
}

GameObject* CharacterManager::generateRocket(const std::string& coord, float scaleConst) {
    return putGeneratedRocket(namedCell(gridOf(true), coord), scaleConst);
}

// The rocket's record stands outside both catalogues, so there is no index to check, and its
// template comes from rocketTemplate. In myArmy it counts as a living unit for checkWinner, but
// saveCurrentArmy leaves it out.
GameObject* CharacterManager::putGeneratedRocket(GameObject* randomElement, float scaleConst) {
    GameObject* made =
        place(need(rocketTemplate, "rocket template"), rocket, randomElement, true, scaleConst);
    myArmy.push_back(made);
    return made;
}

// ---- removal and effects --------------------------------------------------------------------------------

void CharacterManager::destroyChar(GameObject* obj) {
    try {
        GameObject& target = need(obj, "fighter to destroy");
        // The object leaves the lists before checkWinner runs, because an empty list is what
        // decides the battle. An object on neither list is destroyed all the same.
        for (auto* list : {&enemyArmy, &myArmy}) {
            auto it = std::find_if(list->begin(), list->end(),
                                   [&](const Ref<GameObject>& r) { return r == &target; });
            if (it != list->end()) list->erase(it);
        }
        scene().destroy(&target);
        checkWinner();
        Vibrate::vibrate(pulseMs);
    } catch (const std::exception&) {
        // A null obj ends here too, so callers get no exception and no result to test.
        Log::write("Err");
    }
}

// The effect is optional: without a template or a point nothing is created and nothing is thrown.
void CharacterManager::appearDestroyEffect(GameObject* point) {
    if (destroyEffect && point) scene().instantiate(*destroyEffect, point->transform().position(), 0);
}

void CharacterManager::appearDestroyRocketEffect(GameObject* point) {
    if (destroyEffectRocket && point)
        scene().instantiate(*destroyEffectRocket, point->transform().position(), 0);
}

// ---- card area ------------------------------------------------------------------------------------------

void CharacterManager::showCardArea(const Character& ch) {
    try {
        // All cards are switched off first, or the card of an earlier best level would stay
        // visible beside the new one.
        deactivateAllCards();
        need(ch.cardObject, "card object").setActive(true);
        need(attackText, "attackText").setText(std::to_string(ch.attack));
        need(lifeText, "lifeText").setText(std::to_string(ch.life));
        // Reached only when the card and both texts exist. If one is missing, the exception skips
        // this step and the area isn't opened.
        startRoutine(WaitAndDo(0.5f, [this] {
            if (SoundManager* s = sounds()) s->playNewMerge();
            if (cardArea) cardArea->setActive(true);
        }));
    } catch (const std::exception& e) {
        Log::write(std::string("*** showCardArea: ") + e.what());
    }
}

void CharacterManager::hideCardArea() {
    if (cardArea) cardArea->setActive(false);
}

void CharacterManager::deactivateAllCards() {
    try {
        for (auto* catalogue : {&meleeChars, &fireChars})
            for (const Character& c : *catalogue)
                if (c.cardObject) c.cardObject->setActive(false);
    } catch (const std::exception& e) {
        Log::write(std::string("*** deactivateAllCards: ") + e.what());
    }
}

// Both parameters are taken by value so that the coroutine keeps its own copies during the wait;
// references could dangle once the starting statement has ended.
Routine CharacterManager::WaitAndDo(float time, std::function<void()> call) {
    co_await Wait(time);
    call();
}

// ---- drag, drop and merge -------------------------------------------------------------------------------

void CharacterManager::update() {
    // Pick-up comes first so that a fighter follows the finger from the very frame it is taken.
    // Release comes last and resets the hold for the next frame.
    pickUp();
    dragHeld();
    release();
}

void CharacterManager::pickUp() {
    Input& input = engine().input();
    GlobalManager* gm = GlobalManager::instance.get();
    // A fighter already in hand blocks a second pick-up, and once the fight has started no more
    // fighters can be taken.
    if (!input.held() || selected || !gm || gm->fightStarted) return;
    // A press that began on a button belongs to the interface, not to the battlefield under it.
    if (input.pressStartedOnUI()) return;
    Camera* cam = Camera::main(scene());
    if (!cam) return;
    Vec3 world = cam->screenToWorld({input.position().x, input.position().y, 0});
    std::vector<Collider2D*> hits = scene().physics().overlapPoint(world.xy());
    if (hits.empty()) return;
    // Only the first collider under the finger counts; a character behind another object isn't
    // searched for.
    GameObject& hit = hits.front()->gameObject();
    if (!hit.compareTag("character")) return;
    current_ = &hit;
    // The side is told by the object's name, so a player's fighter whose name lacks "ally" could
    // not be picked up.
    if (hit.name().find("ally") != std::string::npos) {
        selected = true;
        Vibrate::vibrate(pulseMs);
        if (SoundManager* s = sounds()) s->playHold();
    } else {
        selected = false;
        current_ = nullptr;
    }
}

// Only the position changes here. currentCell is left alone, so returnHeld still knows where the
// fighter belongs.
void CharacterManager::dragHeld() {
    Input& input = engine().input();
    if (!input.held() || !selected || !current_) return;
    Camera* cam = Camera::main(scene());
    if (!cam) return;
    current_->transform().setPosition(
        cam->screenToWorld({input.position().x, input.position().y, dragDistance}));
}

void CharacterManager::release() {
    if (!engine().input().releasedThisFrame()) return;
    CharAI* held = current_ ? current_->getComponent<CharAI>() : nullptr;
    if (selected && held && held->currentCell) {
        bool mergeable = held->upgradable;
        if (GameObject* marker = held->currentCell->child(0)) marker->setActive(false);
        // Both the flag and the partner are needed: a flag without a partner sends the fighter
        // back to its cell.
        if (mergeable && held->merged)
            mergeHeld(*held);
        else
            returnHeld(*held);
    }
    current_ = nullptr;
    selected = false;
}

// Everything that can rule out the merge is checked before anything is destroyed, so a failed
// check leaves the partner alive and sends the held fighter back. The cell is read from the
// partner beforehand, as the partner is gone after destroyChar.
void CharacterManager::mergeHeld(CharAI& held) {
    CharAI* partner = held.merged->getComponent<CharAI>();
    GameObject* cell = partner ? partner->currentCell : nullptr;
    if (!cell || !nextLevelOf(*held.me)) {
        returnHeld(held);
        return;
    }
    destroyChar(held.merged.get());
    mergeInto(held, cell);
}

void CharacterManager::returnHeld(CharAI& held) {
    GameObject& fighter = held.gameObject();
    GameObject* cell = held.currentCell;
    // Changing the parent may alter the local scale, so it is kept here and restored below.
    Vec3 relative = fighter.transform().localScale();
    fighter.setParent(cell, true);
    fighter.transform().setLocalScale(relative);
    Tweens::move(fighter, cell->transform().position(), returnGlideSeconds);
    // Let go over a fighter after leaving an equal one: the cell-entry rules left the dragged fighter in the
    // equal one's cell, so it merges there.
    if (held.me->isRocket || cell->childCount() < 3 || !nextLevelOf(*held.me)) return;
    // At this point the cell has at least three children, such as the marker at 0, an occupant at
    // 1 and the fighter just brought back.
    CharAI* occupant = cell->child(1)->getComponent<CharAI>();
    if (occupant && occupant->me && occupant->me->id == held.me->id) destroyChar(&occupant->gameObject());
    mergeInto(held, cell);
}

// A next level must exist, because the result of nextLevelOf is dereferenced untested; both
// callers check it first.
void CharacterManager::mergeInto(CharAI& held, GameObject* cell) {
    const Character& next = *nextLevelOf(*held.me);
    // The upgraded fighter joins myArmy before the held one leaves it. When the last two fighters
    // merge, the list goes from 2 to 1 as the partner is destroyed, to 2 here and back to 1, so
    // checkWinner doesn't see an empty army and report a defeat.
    upgrade(next, cell);
    destroyChar(&held.gameObject());
    // Saving waits until the held fighter is off the list, or it would be stored along with its
    // own upgrade.
    saveCurrentArmy();
    Vibrate::vibrate(pulseMs);
}

void CharacterManager::upgrade(const Character& character, GameObject* cell) {
    GameObject* made = scene().instantiate(need(character.gameTemplate, "fighter template"),
                                           need(cell, "cell").transform().position(), 0);
    // Adds a quarter turn to the rotation the template brings along, whereas place() sets a fixed
    // angle.
    made->transform().setRotation(made->transform().rotation() + 90.0f);
    Vec3 own = made->transform().localScale();
    made->setParent(cell, true);
    made->transform().setLocalScale(own);
    CharAI& ai = need(made->getComponent<CharAI>(), "fighter behaviour");
    ai.currentCell = cell;
    ai.setMe(character);
    myArmy.push_back(made);
    if (upgradeEffect) scene().instantiate(*upgradeEffect, cell->transform().position(), 0);
    AnimationManager::appearFromZero(*made, own.x, own.y, own.z, 0.2f, 0.15f);
    // Comes after the fighter is in place, and opens the card area only if this level is a new
    // best.
    checkMaxCharacterCard(character);
    if (SoundManager* s = sounds()) s->playMerge();
}

// ---- saved army -----------------------------------------------------------------------------------------

void CharacterManager::saveCurrentArmy() {
    // The list is rebuilt from the living fighters each time. Creating a fighter through
    // generateMelee or generateFire doesn't save it, so a caller that wants it kept has to call
    // this afterwards.
    currentArmyData_.clear();
    for (const Ref<GameObject>& unit : myArmy) {
        CharAI* ai = unit ? unit->getComponent<CharAI>() : nullptr;
        if (!ai || !ai->me || ai->me->isRocket) continue;
        // The parent's name serves as the coordinate: a fighter in the cell named "11" is stored
        // with "11", and findCell looks for that name on loading. Renaming cells would therefore
        // orphan saved fighters.
        DataModel entry{ai->me->id, unit->parent() ? unit->parent()->name() : "", ai->me->isMelee, 0};
        Log::write(JsonHelper::toJsonValue(entry).dump());
        currentArmyData_.push_back(std::move(entry));
    }
    engine().store().setString(savedArmyKey, JsonHelper::ToJson(currentArmyData_));
    Log::write("Army Saved!");
}

void CharacterManager::loadSavedArmy() {
    PrefStore& store = engine().store();
    if (!store.has(savedArmyKey)) return;
    // A key that holds a number reads as this marker, so its value can still be kept.
    const std::string notText("\x01");
    std::string raw = store.getString(savedArmyKey, notText);
    // A stored number 5 becomes the text "5" and takes the same path as other text, including the
    // backup if it can't be read as an army.
    if (raw == notText) raw = std::to_string(store.getInt(savedArmyKey, 0));
    Log::write("RAW DATA: " + raw);
    try {
        // Parsing fills a local list first, so currentArmyData_ isn't left half filled when the
        // text turns out to be malformed.
        std::vector<DataModel> parsed = JsonHelper::FromJson<DataModel>(raw);
        currentArmyData_ = std::move(parsed);
    } catch (const JsonHelper::FormatError& e) {
        // The backup is written before the key is deleted; the other order would leave a moment
        // with no copy in the store.
        store.setString(savedArmyBackupKey, raw);
        store.deleteKey(savedArmyKey);
        currentArmyData_.clear();
        Log::write(std::string("*** saved army unreadable (") + e.what() + "); kept as \"" +
                   savedArmyBackupKey + "\", the default army takes its place");
    }
}

void CharacterManager::generatefromSaved() {
    GameObject* grid = gridOf(true);
    for (const DataModel& entry : currentArmyData_) {
        // Checked in advance because namedCell would throw on an unknown coord and end the loop,
        // losing the fighters that follow. This way only the one entry is skipped.
        if (!findCell(grid, entry.coord)) {
            Log::write("*** saved fighter " + std::to_string(entry.charId) + " names no cell \"" +
                       entry.coord + "\"; skipped");
            continue;
        }
        // A melee id is used as the position directly, while a ranged id first has fireOffset
        // taken off. Both overloads clamp, so an id beyond the catalogue still gives a fighter, at
        // the highest position clampIndex allows.
        if (entry.isMelee)
            generateMelee(entry.charId, true, entry.coord);
        else
            generateFire(rangedPosition(entry.charId), true, entry.coord);
    }
}

void CharacterManager::startMyArmy() {
    PrefStore& store = engine().store();
    if (store.has(savedArmyKey)) loadSavedArmy();  // sets an unreadable army aside, removing the key
    // Tested again because loadSavedArmy may just have removed the key. An unreadable army then
    // leads to the default one, as on a first start.
    if (store.has(savedArmyKey)) {
        generatefromSaved();
        Log::write("Army Loaded!");
        return;
    }
    // The default army is two ranged fighters of the first level. It is saved right away, so the
    // next start finds the key and loads them.
    generateFire(0, true, "11");
    generateFire(0, true, "13");
    Log::write("Army Generated!");
    saveCurrentArmy();
}

// Has no default army to fall back on: with no stored key, the fighters already in
// currentArmyData_ are generated, and if that is empty, none are.
void CharacterManager::loadSavedArmyAndGenerate() {
    loadSavedArmy();
    generatefromSaved();
}

// ---- battle outcome -------------------------------------------------------------------------------------

void CharacterManager::checkWinner() {
    GlobalManager* gm = GlobalManager::instance.get();
    GameButtonManager* buttons = gm ? gm->gameButtonManager : nullptr;
    // The enemy's list is tested first, so the player wins if both are empty. The panel follows
    // after one second, and buttons is captured by value because this function has returned by
    // then.
    if (enemyArmy.empty()) {
        Log::write("WIN!");
        startRoutine(WaitAndDo(1.0f, [buttons] {
            if (buttons) buttons->showVictoryPanel();
        }));
    } else if (myArmy.empty()) {
        Log::write("FAIL!");
        startRoutine(WaitAndDo(1.0f, [buttons] {
            if (buttons) buttons->showFailPanel();
        }));
    }
}

void CharacterManager::destroyAndClearStage() {
    try {
        // Units are destroyed directly, not through destroyChar, which would erase from the list
        // this loop is walking and would also announce a winner while the stage is being cleared.
        for (const Ref<GameObject>& unit : myArmy) scene().destroy(unit.get());
        for (const Ref<GameObject>& unit : enemyArmy) scene().destroy(unit.get());
        myArmy.clear();
        enemyArmy.clear();
    } catch (const std::exception& e) {
        Log::write(std::string("*** destroyAndClearStage: ") + e.what());
    }
}
