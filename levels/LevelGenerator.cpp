/*
 * Prepares a level: it lays the background, sets the statues and puts up the enemy. Levels up to
 * 60 come from one of four fixed variants chosen remotely; later ones either replay the recorded
 * enemy on a retry or run an automatic generator, and the result is recorded for the next retry.
 * The win and failure counts steer the generator choice and the life reduction. The formation host
 * is created on first use and shared by all of these paths.
 */
#include "levels/LevelGenerator.h"

#include <algorithm>
#include <exception>

#include "army/ArmyManager.h"
#include "army/FightStage.h"
#include "army/FighterFamily.h"
#include "battle/FighterBrain.h"
#include "game/PlayerSettings.h"
#include "game/Wiring.h"
#include "levels/ArmyFormationHost.h"
#include "levels/GentleRowGenerator.h"
#include "levels/LevelBalance.h"
#include "levels/LevelVariant1.h"
#include "levels/LevelVariant2.h"
#include "levels/LevelVariant3.h"
#include "levels/LevelVariant4.h"
#include "levels/RowGenerator.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/render/SpriteRenderer.h"
#include "services/RemoteSettings.h"

ArmyManager& LevelGenerator::armyManager() const {
    return wired(with_.army, "charManager");
}

int LevelGenerator::savedLevel() const {
    // Without player data the game counts as being on level 1.
    return with_.data ? with_.data->savedLevel() : 1;
}

int LevelGenerator::stage() const {
    // Stages count from 0. With a period of 10, levels 1 to 10 are stage 0 and level 11 is stage
    // 1.
    return (savedLevel() - 1) / levelPeriod();
}

void LevelGenerator::clearBackgrounds() {
    try {
        for (auto& piece : backgrounds_)
            if (piece) scene().destroy(piece.get());
    } catch (const std::exception& e) {
        Log::write(std::string("clearBgs: ") + e.what());
    }
    // Outside the try block, so the list is emptied even when destroying a piece throws.
    backgrounds_.clear();
}

// The template is dereferenced unchecked; initLevel returns early when there is none.
GameObject* LevelGenerator::placePiece(const char* name, float x, float y) {
    GameObject* piece = scene().instantiate(*with_.freeArea, {x, y, 0}, 0);
    piece->transform().rotate(90);
    piece->setName(name);
    piece->setParent(with_.spawnAreaEnvironment);
    return piece;
}

void LevelGenerator::initLevel() {
    // The old pieces go first, even if no template is set and nothing replaces them.
    clearBackgrounds();
    if (!with_.freeArea) return;
    GameObject* cam = with_.controller ? with_.controller->mainCamera() : nullptr;
    Vec3 camPos = cam ? cam->transform().position() : Vec3{};

    GameObject* first = placePiece("area-0", camPos.x, camPos.y);
    GameObject* top = first->find("top");
    Vec3 topPos = top ? top->transform().position() : first->transform().position();
    auto marker = with_.freeArea->markers.find("top");
    float height = marker != with_.freeArea->markers.end() ? marker->second.y : 0;
    // The second piece sits above the first one's top by the template marker's y: with the top at
    // y 10 and a marker y of 9 it lands at y 19. Without a marker the height is 0.
    GameObject* second = placePiece("area-2", topPos.x, topPos.y + height);

    backgroundPlaced.emit(*first, *second);
    backgrounds_.push_back(first);
    backgrounds_.push_back(second);
}

void LevelGenerator::statueActivator() {
    int s = stage();
    // Switches off every statue but the one whose index equals the stage. With fourteen statues
    // and stage 20 this turns all of them off, which is why the last one is switched on again
    // afterwards.
    for (size_t i = 0; i < with_.statues.size(); ++i)
        if (with_.statues[i]) with_.statues[i]->setActive(static_cast<int>(i) == s);
    // From stage 14 on the last statue stays.
    if (s > 13 && with_.statues.size() > 13 && with_.statues[13]) with_.statues[13]->setActive(true);
}

// The retry flag matters only above level 60; the fixed variants are chosen without it.
void LevelGenerator::initEnemy(int level, bool isFail) {
    if (level > 60) {
        ArmyManager& army = armyManager();
        // A player who never merged a ranged fighter has fireMaxUp 0; every ranged unit of the rows would
        // then lie 1000 positions below the catalogue and the grid could stay empty, so count the first
        // ranged level as reached.
        int maxFire = std::max(positionOf(army.stock(FamilyId::ranged).maxUp, familyOf(FamilyId::ranged)), 0);
        getRandomLevel(army.stock(FamilyId::melee).maxUp, maxFire, isFail);
        return;
    }
    int v = RemoteSettings::getData(engine(), RemoteKey::levelvariant);
    Log::debug("**variant " + std::to_string(v) + " **");
    switch (v) {
        case 0:
        case 1:
            LevelVariant1(host()).init(level);
            break;
        case 2:
            LevelVariant2(host()).init(level);
            break;
        case 3:
            LevelVariant3(host()).init(level);
            break;
        case 4:
            LevelVariant4(host()).init(level);
            break;
        default:
            break;  // an unknown table places no enemy
    }
}

void LevelGenerator::getRandomLevel(int maxMelee, int maxFire, bool isFail) {
    ArmyManager& army = armyManager();
    // Uses the saved level and not initEnemy's argument. Level 61 gives row 1 and level 120 gives
    // row 0.
    int lvl = savedLevel() % 60;
    // A retry with nothing recorded falls through to a new formation.
    if (isFail && !army.recordedEnemyFormation().empty()) {
        // Iterates over a copy, so creating units cannot disturb the list being read.
        std::vector<PlacedFighter> replay = army.recordedEnemyFormation();
        for (const PlacedFighter& unit : replay) {
            const FighterFamily& family = familyOfStored(unit.isMelee, unit.charId);
            // The record holds ids, while generateChar takes a catalogue position, hence the
            // conversion.
            army.generateChar(positionOf(unit.charId, family), false, family.id, unit.coord, unit.scaleFact);
        }
    } else {
        int av = RemoteSettings::getData(engine(), RemoteKey::autolevelvariant);
        int hv = RemoteSettings::getData(engine(), RemoteKey::hybridvariant);
        int hw = RemoteSettings::getData(engine(), RemoteKey::hybridvariantwincount);
        Log::debug("AUTO VARIANT: " + std::to_string(av));
        // The hybrid setting takes precedence over the automatic variant. With hw at 3, three wins
        // still give the gentle rows and the fourth switches to RowGenerator.
        if (hv == 1) {
            if (winCount_ > hw)
                RowGenerator(host()).init(lvl, maxMelee, maxFire, maxBack_);
            else
                GentleRowGenerator(host()).init(lvl, maxMelee, maxFire, maxBack_);
        } else if (av == 3) {
            // Unlike the row generators, this one is kept between levels; it is built here if
            // start() has not run.
            if (!auto3_) auto3_ = std::make_unique<TemplateGenerator>(host());
            auto3_->init();
        } else if (av == 2) {
            GentleRowGenerator(host()).init(lvl, maxMelee, maxFire, maxBack_);
        } else if (av == 1) {
            RowGenerator(host()).init(lvl, maxMelee, maxFire, maxBack_);
        }
    }
    // Runs after a replay too, so the record is refreshed on each attempt.
    recordEnemyArmy();
}

// Keeps what was placed so that a retry can put up the same formation.
void LevelGenerator::recordEnemyArmy() {
    ArmyManager& army = armyManager();
    std::vector<PlacedFighter> record;
    for (auto& unit : army.enemyFighters()) {
        FighterBrain* ai = unit ? unit->getComponent<FighterBrain>() : nullptr;
        if (!ai || !ai->record()) continue;
        GameObject* cell = unit->parent();
        // A unit without a parent is recorded with an empty cell name.
        record.push_back({ai->record()->id, cell ? cell->name() : "",
                          familyOf(ai->record()->family).storedFlag, ai->sizeFactor()});
    }
    army.recordEnemyFormation(std::move(record));
}

void LevelGenerator::putExtra(const std::vector<std::string>& freeAreas, int maxChar, int maxDiff) {
    LevelBalance(host()).putExtra(freeAreas, maxChar, maxDiff);
}

// Gathers the enemy units and leaves the decision whether to act to LevelBalance.
void LevelGenerator::reduceEnemyHealth() {
    ArmyManager& army = armyManager();
    int rf = RemoteSettings::getData(engine(), RemoteKey::reducefaillevel);
    int rs = RemoteSettings::getData(engine(), RemoteKey::reducestartlevel);
    std::vector<FighterBrain*> units;
    std::vector<int> positions;
    for (auto& unit : army.enemyFighters()) {
        FighterBrain* ai = unit ? unit->getComponent<FighterBrain>() : nullptr;
        // Skipped units enter neither list, so units and positions stay parallel and index i means
        // the same enemy in both.
        if (!ai || !ai->record()) continue;
        units.push_back(ai);
        positions.push_back(positionOf(ai->record()->id, familyOf(ai->record()->family)));
    }
    // The callback runs before this call returns, so capturing the local list by reference holds.
    // A life of 7 becomes 3.
    LevelBalance(host()).reduceEnemyHealth(failCount_, rf, rs, positions, [&units](std::size_t i) {
        units[i]->setLife(LevelBalance::reducedLife(units[i]->life()));
    });
}

const CandidateFormation* LevelGenerator::getProperLevel(const std::vector<CandidateFormation>& list,
                                                         int max) {
    // The result points into list and not into the temporary LevelBalance, so it stays valid as
    // long as the list is unchanged.
    return LevelBalance(host()).getProperLevel(list, max);
}

bool LevelGenerator::canEnemyWin(const std::vector<int>& targetSubs, int max) {
    return LevelBalance(host()).canEnemyWin(targetSubs, max);
}

bool LevelGenerator::canEnemyWin(const std::vector<int>& targetSubs, const std::vector<int>& myArmy, int step,
                                 int max) {
    return LevelBalance::canEnemyWin(targetSubs, myArmy, step, max);
}

// Clearing the wins also sends the hybrid choice back to the gentle rows until enough wins follow,
// provided the remote win count is not negative.
void LevelGenerator::countFailure() {
    ++failCount_;
    winCount_ = 0;
}

void LevelGenerator::setCounts(int wins, int failures) {
    winCount_ = wins;
    failCount_ = failures;
}

LevelGenerator::LevelGenerator() = default;
// Destroying the owned host and template generator needs their complete types, which are available
// here.
LevelGenerator::~LevelGenerator() = default;

// The host keeps the army, controller and data it was first built with; replacing those links
// later does not reach it.
FormationHost& LevelGenerator::host() {
    if (!host_)
        host_ = std::make_unique<ArmyFormationHost>(wired(with_.army, "charManager"),
                                                    wired(with_.controller, "game controller"), with_.data);
    return *host_;
}

void LevelGenerator::start() {
    // Calls host(), so the army and controller must be wired before this runs. A template
    // generator built earlier is replaced.
    auto3_ = std::make_unique<TemplateGenerator>(host());
}
