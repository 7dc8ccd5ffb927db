#pragma once
#include <string>

#include "platform/engine/Ref.h"

class ArmyManager;
class FightStage;
class GameObject;
struct CatalogueEntry;

// Where a player fighter belongs on its grid and whom it would merge with, as the cell-entry rules last found
// it (CellEntryRules); the drag-and-merge input reads it when the fighter is let go.
struct GridStanding {
    GameObject* cell = nullptr;  // the cell the fighter belongs to
    bool mergeable = false;      // let go now, it merges with partner
    Ref<GameObject> partner;     // the equal fighter whose cell it entered
};

// What the army knows of one of its fighters and asks of it: its record, side and identity, its place on
// the grid, and the two steps of its making. The fighter's behaviour in battle (battle/FighterBrain) answers;
// the army names only this, so it needs nothing of how fighters fight.
class Fighter {
  public:
    // The record it fights as; null until the army placed it.
    virtual const CatalogueEntry* record() const = 0;
    virtual bool isEnemy() const = 0;
    // Unique among the fighters of a run; part of the fighter's object name.
    virtual const std::string& cloneId() const = 0;
    // The size factor it was made with (formations scale their fighters).
    virtual float sizeFactor() const = 0;
    virtual GridStanding& standing() = 0;
    virtual const GridStanding& standing() const = 0;
    virtual GameObject& object() = 0;

    // Hands it its collaborators right after it is made from a template (ArmyManager::equip).
    virtual void join(ArmyManager& army, FightStage* stage) = 0;
    // Places it as record in cell (none for a fighter set down off the grid), before its first frame.
    virtual void enlist(const CatalogueEntry& record, GameObject* cell, bool enemy, float sizeFactor) = 0;

  protected:
    ~Fighter() = default;
};
