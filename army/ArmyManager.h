#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "army/ArmyHost.h"
#include "army/CatalogueEntry.h"
#include "army/DragMergeInput.h"
#include "army/FighterFamily.h"
#include "army/GridCells.h"
#include "army/PlacedFighter.h"
#include "army/SavedArmy.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "platform/engine/Vec3.h"

class FightStage;
class FighterDropTarget;
class Text;

// One family's part of the army manager: its catalogue, its purchase counter and its best level.
struct FamilyStock {
    std::vector<CatalogueEntry> chars;  // by level; a record's id is the family's id base + its position
    int32_t created = 1;                // purchase counter: sets the price; stored under the row's createKey
    int32_t maxUp = 0;                  // highest id produced by a merge; stored under the row's maxUpKey
};

// Everything about the two armies that is not behaviour in battle: the catalogues, the lists of living
// fighters, the purchase counters and best levels, creating and removing fighters, the card area and the
// battle-outcome check. The drag-and-merge input step (DragMergeInput) and the saved army (SavedArmy) are
// classes of their own; the manager drives them and keeps their operations under its own names.
// A component of the game controller's object; every call is main-thread only.
class ArmyManager : public Component, public ArmyHost {
  public:
    // What happens to the armies, for the layers above to show: each is emitted at the moment it happens,
    // and listeners run in the order they subscribed.
    Signal<> victory;  // the enemy army is gone: a second after its last fighter fell in a running fight
    Signal<> defeat;   // the player's army is gone, likewise
    Signal<> fighterRemoved;               // a fighter or rocket left the field (after the outcome check)
    Signal<const CatalogueEntry&> merged;  // a merge grew a fighter of this record (it stands, effects made)
    Signal<const CatalogueEntry&> newBestLevel;  // half a second after a merge first reached this record, as
                                                 // its card opens
    Signal<> pickedUp;                           // the player took hold of a fighter
    Signal<> mergeFinished;                      // a merge is done: the two are one and the army is saved
    // A fighter or effect was just made from a template and given this manager's collaborators (equip):
    // listeners hand its other parts theirs.
    Signal<GameObject&> equipped;
    // Facts of single fighters, announced through their army manager.
    Signal<> rocketLaunched;  // a rocket starts its run as the fight starts
    Signal<> rocketSpent;     // a rocket reached its end, its effect shown and the camera shaken
    Signal<> hitArrived;      // a shot or blow reaches a fighter, before its damage
    Signal<> damageTaken;     // its life is lowered, before it may fall
    Signal<> shotFired;       // a ranged fighter fires a volley

    // The templates of what the manager makes besides the fighters of the catalogues.
    struct Templates {
        const Template* rocket = nullptr;
        const Template* upgradeEffect = nullptr;
        const Template* hitEffect = nullptr;
        const Template* destroyEffect = nullptr;
        const Template* destroyEffectRocket = nullptr;
    };
    // The card area a new best level opens, and its two figures.
    struct CardArea {
        GameObject* area = nullptr;
        Text* attackText = nullptr;
        Text* lifeText = nullptr;
    };

    ArmyManager();

    // Collaborators, handed over by the scene's builder: the stage holds the fight flag and the grids.
    void wire(FightStage* stage) { stage_ = stage; }
    // Where a held fighter may be let go instead of the grid (the sell spot); optional.
    void letGoOnto(FighterDropTarget* target) { dropTarget_ = target; }
    void useTemplates(const Templates& templates) { templates_ = templates; }
    void showCardsIn(const CardArea& cards) { cards_ = cards; }
    const Templates& templates() const { return templates_; }
    const CardArea& cardArea() const { return cards_; }

    // The catalogues and the rocket's record, filled by the scene's builder before init.
    void addToCatalogue(FamilyId f, const CatalogueEntry& record) { stockOf(f).chars.push_back(record); }
    void useRocket(const CatalogueEntry& record) { rocket_ = record; }
    const CatalogueEntry& rocketRecord() const { return rocket_; }
    const FamilyStock& stock(FamilyId f) const { return families_[indexOf(f)]; }
    const std::vector<CatalogueEntry>& catalogue(FamilyId f) const { return stock(f).chars; }

    // The living fighters of each side, in the order they were made.
    const std::vector<Ref<GameObject>>& enemyFighters() const { return enemyArmy_; }
    // Lists a fighter, made and enlisted, with its side: every fighter the manager places, and fighters a
    // test field puts off the grids.
    void join(GameObject* fighter, bool toAlly) { (toAlly ? myArmy_ : enemyArmy_).push_back(fighter); }
    // The enemy formation as the last fight started, replayed after a defeat.
    void recordEnemyFormation(std::vector<PlacedFighter> formation) {
        enemyFormation_ = std::move(formation);
    }
    const std::vector<PlacedFighter>& recordedEnemyFormation() const { return enemyFormation_; }

    // The tints of a cell under a held fighter: a merge or a move there, and a cell it can't enter.
    Color mergeColor() const { return mergeColor_; }
    Color nonMergeColor() const { return nonMergeColor_; }

    // Counters: loaded once at start-up; each change is stored at once.
    void init();
    void increaseCreate(FamilyId family, int32_t val);
    void saveMaxUps();
    void checkMaxCharacterCard(const CatalogueEntry& ch);

    // Lookup: the first record with the id, the catalogues searched in the table's order; nullptr when none.
    const CatalogueEntry* getChar(int32_t id) const;
    // The record one level above ch in its catalogue; nullptr at the last level.
    const CatalogueEntry* nextLevelOf(const CatalogueEntry& ch) const override;
    bool isLastLevel(const CatalogueEntry& ch) const;

    // Creation. index is the catalogue position; toAlly places on the player's grid (turned +90 degrees,
    // listed in myArmy), else on the enemy's (-90 degrees, drawn on "env3", listed in enemyArmy); scaleConst
    // multiplies the template's scale. Each returns the new fighter, or nullptr having created nothing when
    // the grid has no free cell, coord names no cell or index lies outside the catalogue.
    //
    // In a named cell, index clamped into every catalogue (clampIndex), size factor 1: saved armies and
    // formation tables. generateMelee and generateFire are this for the two families.
    GameObject* generateClamped(FamilyId family, int index, bool toAlly, const std::string& coord) override;
    GameObject* generateMelee(int index, bool toAlly, const std::string& coord) {
        return generateClamped(FamilyId::melee, index, toAlly, coord);
    }
    GameObject* generateFire(int index, bool toAlly, const std::string& coord) {
        return generateClamped(FamilyId::ranged, index, toAlly, coord);
    }
    // In a random free cell: purchases.
    GameObject* generateChar(int index, bool toAlly, FamilyId family, float scaleConst);
    // In a named cell, index as given: scaled formations and the replay of a lost formation.
    GameObject* generateChar(int index, bool toAlly, FamilyId family, const std::string& coord,
                             float scaleConst);
    // Hands a fighter or effect just made from a template the collaborators its behaviours use (this
    // manager's own); anything that makes fighters calls it before their first frame.
    void equip(GameObject& made);
    // In the given cell, which is not checked for being free.
    GameObject* putGenerated(int index, bool toAlly, FamilyId family, GameObject* randomElement,
                             float scaleConst);
    // An index limited to the last position of the shortest catalogue (lengths in the family table's
    // order), and to 0 from below.
    static int clampIndex(int index, const std::array<size_t, familyCount>& lengths);

    // Cells (GridCells); these keep the callers' names.
    static GameObject* findCell(GameObject* grid, const std::string& coord) {
        return GridCells::find(grid, coord);
    }
    static bool isFree(const GameObject& cell) { return GridCells::isFree(cell); }
    bool hasFreeCell(bool toAlly) const { return GridCells::hasFree(GridCells::of(stage_, toAlly)); }

    // Rockets, always on the player's grid and turned +90 degrees: in a random free cell or a named one;
    // nullptr as above.
    GameObject* generateRocket();
    GameObject* generateRocket(const std::string& coord);
    GameObject* putGeneratedRocket(GameObject* randomElement, float scaleConst);

    // Removal and effects. destroyChar catches its own errors ("Err").
    void destroyChar(GameObject* obj) override;
    void appearDestroyEffect(GameObject* point);
    void appearDestroyRocketEffect(GameObject* point);
    // The spark of a blow or shot arriving at at.
    void appearHitEffect(Vec3 at);

    // Card area: shown half a second after a merge reaches a new best level.
    void showCardArea(const CatalogueEntry& ch);
    void hideCardArea();
    void deactivateAllCards();

    Routine waitAndDo(float time, std::function<void()> call);

    // Drag, drop and merge: the merge result, a player fighter of record character grown in cell.
    void upgrade(const CatalogueEntry& character, GameObject* cell) override;
    // A finger holds a player fighter, current().
    bool isHolding() const { return input_.holding(); }
    GameObject* current() const { return input_.current(); }

    // Saved army, the JSON text under "myarmy" (SavedArmy).
    void saveCurrentArmy() override { savedArmy_.save(); }
    void loadSavedArmy() { savedArmy_.load(); }
    void generateFromSaved() { savedArmy_.generate(); }
    void startMyArmy() { savedArmy_.start(); }
    void loadSavedArmyAndGenerate();
    const std::vector<PlacedFighter>& currentArmyData() const { return savedArmy_.data(); }

    // Battle outcome.
    void checkWinner();
    void destroyAndClearStage();

    // The drag input's and the saved army's view of the manager (ArmyHost).
    Scene& field() const override { return scene(); }
    FightStage* stage() const override { return stage_; }
    FighterDropTarget* dropTarget() const override { return dropTarget_; }
    const std::vector<Ref<GameObject>>& playerFighters() const override { return myArmy_; }
    void announcePickUp() override { pickedUp.emit(); }
    void announceMergeFinished() override { mergeFinished.emit(); }

  protected:
    // The per-frame input step: pick-up, drag, release.
    void update() override { input_.step(); }

  private:
    FamilyStock& stockOf(FamilyId f) { return families_[indexOf(f)]; }
    const CatalogueEntry* record(int index, FamilyId family) const;
    GameObject* place(const Template& tmpl, const CatalogueEntry& ch, GameObject* cell, bool toAlly,
                      float scaleConst);

    Color mergeColor_{0.3f, 0.9f, 0.4f, 0.85f};
    Color nonMergeColor_{1.0f, 1.0f, 1.0f, 0.55f};
    CatalogueEntry rocket_;
    std::array<FamilyStock, familyCount> families_;  // one per row of the family table, in its order
    std::vector<Ref<GameObject>> enemyArmy_;
    std::vector<Ref<GameObject>> myArmy_;
    std::vector<PlacedFighter> enemyFormation_;
    FightStage* stage_ = nullptr;
    FighterDropTarget* dropTarget_ = nullptr;
    Templates templates_;
    CardArea cards_;
    DragMergeInput input_;
    SavedArmy savedArmy_;
};
