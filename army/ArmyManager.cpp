/*
 * Makes, lists and removes the fighters of both sides, and keeps the counters, the card area and
 * the outcome check that depend on them. A new fighter is instantiated from its record's template
 * at a cell, equipped, enlisted with its Fighter behaviour and joined to its side's list. Removal
 * takes it off the list before the outcome is checked, so in a running fight an empty list means a
 * beaten side. The catalogues must be filled before init, which limits the stored best levels by
 * their sizes, and the stage must be wired before anything is placed on a grid.
 */
#include "army/ArmyManager.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "army/FightStage.h"
#include "army/Fighter.h"
#include "game/Prefs.h"
#include "game/Wiring.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/engine/Tweens.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Text.h"

namespace {

// A counter stops at the ends of the 32-bit range instead of wrapping round.
int32_t raised(int32_t counter, int32_t val) {
    // The sum is made in 64 bits, so INT32_MAX + 1 is cut back to INT32_MAX and never overflows.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{counter} + val, INT32_MIN, INT32_MAX));
}

// Enemies are drawn on their own layer, so the two sides never interleave.
void drawOnEnemyLayer(GameObject& fighter) {
    std::vector<GameObject*> stack{&fighter};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // An object without a sprite keeps the walk going: its children are still visited.
        if (auto* sprite = o->getComponent<SpriteRenderer>()) sprite->sortingLayer = "env3";
        for (GameObject* c : o->children()) stack.push_back(c);
    }
}

// A merged fighter grows in its cell: scale zero, held there for wait seconds, then grown to full in time
// seconds.
void growFromNothing(GameObject& fighter, Vec3 full, float time, float wait) {
    // Set here so the fighter is already at zero before the sequence runs; the first tween, from
    // zero to zero, only serves as the pause.
    fighter.transform().setLocalScale({0, 0, 0});
    Tweens::sequence(fighter.scene())
        ->append(Tweens::scale(fighter, {0, 0, 0}, wait))
        .append(Tweens::scale(fighter, full, time));
}

}  // namespace

// Both helpers get the manager while it is still being built. They are declared last, so the lists
// and catalogues they reach through it are constructed before them and destroyed after them.
ArmyManager::ArmyManager() : input_(*this), savedArmy_(*this) {}

// ---- counters -------------------------------------------------------------------------------------------

// Counters start at 1 (a price is the counter times 50, so below 1 a purchase would pay the buyer); a best
// level lies in its catalogue (0 for a kind never merged), since the level generator builds formations
// around it.
void ArmyManager::init() {
    Prefs prefs = Prefs::of(engine());
    for (const FighterFamily& f : fighterFamilies) {
        FamilyStock& own = stockOf(f.id);
        own.created = prefs.getIntWithin(f.createKey, 1, 1, INT32_MAX);
        // An empty catalogue gives 0 here and not -1, so the upper bound below is never under the
        // id of position 0.
        int32_t last = std::max(static_cast<int32_t>(own.chars.size()) - 1, 0);
        own.maxUp = prefs.getIntWithin(f.maxUpKey, 0, 0, idOf(last, f));
    }
}

void ArmyManager::increaseCreate(FamilyId family, int32_t val) {
    FamilyStock& own = stockOf(family);
    own.created = raised(own.created, val);
    Prefs::of(engine()).setInt(familyOf(family).createKey, own.created);
}

// Stored last family first, as the game always has.
void ArmyManager::saveMaxUps() {
    Prefs prefs = Prefs::of(engine());
    // fighterFamilies and families_ share one index. The test comes before the decrement, so the
    // unsigned i ends after 0 without wrapping into the loop.
    for (size_t i = familyCount; i-- > 0;) prefs.setInt(fighterFamilies[i].maxUpKey, families_[i].maxUp);
}

void ArmyManager::checkMaxCharacterCard(const CatalogueEntry& ch) {
    int32_t& best = stockOf(ch.family).maxUp;
    // Reaching the same or a lower level again stores nothing and opens no card.
    if (best >= ch.id) return;
    best = ch.id;
    saveMaxUps();
    showCardArea(ch);
}

// ---- lookup ---------------------------------------------------------------------------------------------

const CatalogueEntry* ArmyManager::getChar(int32_t id) const {
    // The result points into a catalogue's vector, so a record added later may leave it dangling.
    for (const FamilyStock& own : families_)
        for (auto& c : own.chars)
            if (c.id == id) return &c;
    return nullptr;
}

const CatalogueEntry* ArmyManager::nextLevelOf(const CatalogueEntry& ch) const {
    const std::vector<CatalogueEntry>& chars = catalogue(ch.family);
    int next = positionOf(ch.id, familyOf(ch.family)) + 1;
    // A position below 0 makes next less than 1 and is refused, and so is the last level: with 5
    // records, position 4 gives next 5.
    if (next < 1 || next >= static_cast<int>(chars.size())) return nullptr;
    return &chars[static_cast<size_t>(next)];
}

bool ArmyManager::isLastLevel(const CatalogueEntry& ch) const {
    // Without the leading :: the name would find this one-argument member instead of the free
    // function.
    return ::isLastLevel(ch.id, familyOf(ch.family), static_cast<int32_t>(catalogue(ch.family).size()));
}

const CatalogueEntry* ArmyManager::record(int index, FamilyId family) const {
    const std::vector<CatalogueEntry>& chars = catalogue(family);
    // Checked while still signed: as a size_t, a negative index would become a huge one.
    if (index < 0 || index >= static_cast<int>(chars.size())) return nullptr;
    return &chars[static_cast<size_t>(index)];
}

// ---- creation -------------------------------------------------------------------------------------------

// Against every catalogue, whichever family is created.
int ArmyManager::clampIndex(int index, const std::array<size_t, familyCount>& lengths) {
    // With catalogues of 5 and 3 records, index 4 becomes 2 even for the family that has 5. An
    // empty catalogue pulls the index to -1, which the last line lifts to 0; record() then still
    // refuses it if the chosen catalogue is the empty one.
    for (size_t length : lengths) index = std::min(index, static_cast<int>(length) - 1);
    return std::max(index, 0);
}

GameObject* ArmyManager::generateClamped(FamilyId family, int index, bool toAlly, const std::string& coord) {
    std::array<size_t, familyCount> lengths{};
    for (size_t i = 0; i < familyCount; ++i) lengths[i] = families_[i].chars.size();
    return generateChar(clampIndex(index, lengths), toAlly, family, coord, 1);
}

GameObject* ArmyManager::generateChar(int index, bool toAlly, FamilyId family, float scaleConst) {
    GameObject* cell = GridCells::randomFree(GridCells::of(stage_, toAlly), engine().random());
    // A full grid is an ordinary result and writes no line here, unlike a coord that names no
    // cell.
    return cell ? putGenerated(index, toAlly, family, cell, scaleConst) : nullptr;
}

GameObject* ArmyManager::generateChar(int index, bool toAlly, FamilyId family, const std::string& coord,
                                      float scaleConst) {
    GameObject* cell = GridCells::find(GridCells::of(stage_, toAlly), coord);
    if (!cell) {
        Log::write("*** no cell \"" + coord + "\" on the " + (toAlly ? "player's" : "enemy's") +
                   " grid: no fighter created");
        return nullptr;
    }
    return putGenerated(index, toAlly, family, cell, scaleConst);
}

GameObject* ArmyManager::putGenerated(int index, bool toAlly, FamilyId family, GameObject* randomElement,
                                      float scaleConst) {
    const CatalogueEntry* ch = record(index, family);
    if (!ch) {
        Log::write("*** no " + std::string(familyOf(family).logName) + " fighter at position " +
                   std::to_string(index) + ": no fighter created");
        return nullptr;
    }
    GameObject* fighter =
        place(wired(ch->gameTemplate, "fighter template"), *ch, randomElement, toAlly, scaleConst);
    if (!toAlly) drawOnEnemyLayer(*fighter);
    // Listed last, so a fighter that could not be fully set up never counts as one of the living.
    join(fighter, toAlly);
    return fighter;
}

GameObject* ArmyManager::place(const Template& tmpl, const CatalogueEntry& ch, GameObject* cell, bool toAlly,
                               float scaleConst) {
    wired(cell, "cell");
    GameObject* fighter = scene().instantiate(tmpl, cell->transform().position(), 0);
    // Before enlist, so the behaviour already has its manager and stage when it takes on its
    // record and side.
    equip(*fighter);
    fighter->transform().setRotation(toAlly ? 90.0f : -90.0f);
    // Read before setParent and written back after it, so the size within the cell is the
    // template's own times scaleConst, whatever the parenting does to it: 0.5 with a factor of 2
    // gives 1.
    Vec3 own = fighter->transform().localScale();
    fighter->setParent(cell, true);
    fighter->transform().setLocalScale(own * scaleConst);
    wired(fighter->getComponent<Fighter>(), "fighter behaviour on the template")
        .enlist(ch, cell, !toAlly, scaleConst);
    return fighter;
}

void ArmyManager::equip(GameObject& made) {
    // This join is the Fighter's own and hands it the manager and stage; the army lists are filled
    // separately. An object without a Fighter, such as an effect, is still announced to the
    // listeners.
    if (auto* fighter = made.getComponent<Fighter>()) fighter->join(*this, stage_);
    equipped.emit(made);
}

// ---- rockets --------------------------------------------------------------------------------------------

GameObject* ArmyManager::generateRocket() {
    GameObject* cell = GridCells::randomFree(GridCells::of(stage_, true), engine().random());
    return cell ? putGeneratedRocket(cell, 1.0f) : nullptr;
}

GameObject* ArmyManager::generateRocket(const std::string& coord) {
    GameObject* cell = GridCells::find(GridCells::of(stage_, true), coord);
    if (!cell) {
        Log::write("*** no cell \"" + coord + "\" on the player's grid: no rocket created");
        return nullptr;
    }
    return putGeneratedRocket(cell, 1.0f);
}

GameObject* ArmyManager::putGeneratedRocket(GameObject* randomElement, float scaleConst) {
    // The rocket's record belongs to no catalogue, so there is no index to check, but it is placed
    // the same way as a fighter.
    GameObject* made =
        place(wired(templates_.rocket, "rocket template"), rocket_, randomElement, true, scaleConst);
    // A rocket counts as one of the player's living: a side with only a rocket left is not yet
    // beaten.
    join(made, true);
    return made;
}

// ---- removal and effects --------------------------------------------------------------------------------

void ArmyManager::destroyChar(GameObject* obj) {
    if (!obj) {
        Log::write("Err");
        return;
    }
    try {
        // The caller doesn't say which side obj is on, so both lists are searched; an object on
        // neither is still destroyed.
        for (auto* list : {&enemyArmy_, &myArmy_}) {
            auto it =
                std::find_if(list->begin(), list->end(), [&](const Ref<GameObject>& r) { return r == obj; });
            if (it != list->end()) list->erase(it);
        }
        scene().destroy(obj);
        // Needs the lists already shortened, or the last fighter to fall would still be counted
        // and the fight would not end.
        checkWinner();
        fighterRemoved.emit();
    } catch (const std::exception&) {
        Log::write("Err");
    }
}

void ArmyManager::appearDestroyEffect(GameObject* point) {
    if (templates_.destroyEffect && point)
        equip(*scene().instantiate(*templates_.destroyEffect, point->transform().position(), 0));
}

void ArmyManager::appearDestroyRocketEffect(GameObject* point) {
    if (templates_.destroyEffectRocket && point)
        equip(*scene().instantiate(*templates_.destroyEffectRocket, point->transform().position(), 0));
}

void ArmyManager::appearHitEffect(Vec3 at) {
    // The spark doesn't go through equip, so no equipped signal is sent for it.
    if (templates_.hitEffect) scene().instantiate(*templates_.hitEffect, at, 0);
}

// ---- card area ------------------------------------------------------------------------------------------

void ArmyManager::showCardArea(const CatalogueEntry& ch) {
    // A kind may come without a card: the card area then stays shut, and the line says what was missing.
    auto missing = [](const char* what) { Log::write(std::string("*** showCardArea: missing ") + what); };
    try {
        // Shut first, so the card of an earlier best level doesn't stay open beside the new one.
        deactivateAllCards();
        if (!ch.cardObject) return missing("card object");
        ch.cardObject->setActive(true);
        // Each early return also leaves before the routine starts, so newBestLevel is not emitted
        // either.
        if (!cards_.attackText) return missing("attackText");
        cards_.attackText->setText(std::to_string(ch.attack));
        if (!cards_.lifeText) return missing("lifeText");
        cards_.lifeText->setText(std::to_string(ch.life));
        // ch is captured by copy because the call runs half a second later, when the caller's
        // record may be gone. Listeners of newBestLevel run before the area opens.
        startRoutine(waitAndDo(0.5f, [this, ch] {
            newBestLevel.emit(ch);
            if (cards_.area) cards_.area->setActive(true);
        }));
    } catch (const std::exception& e) {
        Log::write(std::string("*** showCardArea: ") + e.what());
    }
}

void ArmyManager::hideCardArea() {
    if (cards_.area) cards_.area->setActive(false);
}

void ArmyManager::deactivateAllCards() {
    try {
        // The card left open may belong to another family than the new one, so all catalogues are
        // gone through.
        for (const FamilyStock& own : families_)
            for (const CatalogueEntry& c : own.chars)
                if (c.cardObject) c.cardObject->setActive(false);
    } catch (const std::exception& e) {
        Log::write(std::string("*** deactivateAllCards: ") + e.what());
    }
}

Routine ArmyManager::waitAndDo(float time, std::function<void()> call) {
    // time and call are taken by value so that they live in the coroutine through the wait;
    // references could dangle by then.
    co_await Wait(time);
    call();
}

// ---- merge result ---------------------------------------------------------------------------------------

void ArmyManager::upgrade(const CatalogueEntry& character, GameObject* cell) {
    GameObject* made = scene().instantiate(wired(character.gameTemplate, "fighter template"),
                                           wired(cell, "cell").transform().position(), 0);
    equip(*made);
    // Adds a quarter turn to the template's own rotation, where place() sets the angle outright.
    made->transform().setRotation(made->transform().rotation() + 90.0f);
    // Kept across setParent as in place(), and used again below as the size to grow to.
    Vec3 own = made->transform().localScale();
    made->setParent(cell, true);
    made->transform().setLocalScale(own);
    wired(made->getComponent<Fighter>(), "fighter behaviour on the template")
        .enlist(character, cell, false, 1);
    join(made, true);
    if (templates_.upgradeEffect)
        equip(*scene().instantiate(*templates_.upgradeEffect, cell->transform().position(), 0));
    // After the scale was set above, since this puts it back to zero; full size is reached after
    // 0.15 + 0.2 = 0.35 seconds.
    growFromNothing(*made, own, 0.2f, 0.15f);
    // The new best level is stored before merged is emitted, so listeners already find it in
    // stock(); its newBestLevel signal follows half a second later.
    checkMaxCharacterCard(character);
    merged.emit(character);
}

// ---- saved army -----------------------------------------------------------------------------------------

void ArmyManager::loadSavedArmyAndGenerate() {
    loadSavedArmy();
    generateFromSaved();
}

// ---- battle outcome -------------------------------------------------------------------------------------

// Only a running fight ends: a merge while preparing removes two fighters too, and with no enemy placed (a
// formation that put nobody up) it would otherwise pay a victory nobody fought. A side that is empty when
// the fight starts is decided by startFight.
void ArmyManager::checkWinner() {
    if (!stage_ || !stage_->fightRunning()) return;
    // The enemy side is looked at first, so if both lists are empty the player wins.
    if (enemyArmy_.empty()) {
        Log::debug("WIN!");
        // The outcome is settled now and only announced a second later; the lists are not looked
        // at again.
        startRoutine(waitAndDo(1.0f, [this] { victory.emit(); }));
    } else if (myArmy_.empty()) {
        Log::debug("FAIL!");
        startRoutine(waitAndDo(1.0f, [this] { defeat.emit(); }));
    }
}

void ArmyManager::destroyAndClearStage() {
    try {
        // Destroyed through the scene and not through destroyChar, which would erase from the list
        // being walked, check the outcome and emit fighterRemoved for each unit.
        for (const Ref<GameObject>& unit : myArmy_) scene().destroy(unit.get());
        for (const Ref<GameObject>& unit : enemyArmy_) scene().destroy(unit.get());
        // Only the lists of the living are emptied; the recorded enemy formation stays for the
        // replay after a defeat.
        myArmy_.clear();
        enemyArmy_.clear();
    } catch (const std::exception& e) {
        Log::write(std::string("*** destroyAndClearStage: ") + e.what());
    }
}
