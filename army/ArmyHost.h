#pragma once
#include <string>
#include <vector>

#include "army/FighterFamily.h"
#include "platform/engine/Ref.h"

class FightStage;
class FighterDropTarget;
class GameObject;
class Scene;
struct CatalogueEntry;

// What the drag-and-merge input and the saved army ask of the army manager that drives them
// (ArmyManager answers): the scene the armies stand in (its engine gives the finger and the store),
// the player's fighters, and the few operations of the army they use.
class ArmyHost {
  public:
    virtual Scene& field() const = 0;
    // The fight flag and the grids; null before the scene's builder wired it.
    virtual FightStage* stage() const = 0;
    // Where a held fighter may be let go instead of the grid (the sell spot); null when there is none.
    virtual FighterDropTarget* dropTarget() const = 0;
    virtual const std::vector<Ref<GameObject>>& playerFighters() const = 0;
    virtual const CatalogueEntry* nextLevelOf(const CatalogueEntry& ch) const = 0;
    virtual GameObject* generateClamped(FamilyId family, int index, bool toAlly,
                                        const std::string& coord) = 0;
    virtual void destroyChar(GameObject* obj) = 0;
    virtual void upgrade(const CatalogueEntry& character, GameObject* cell) = 0;
    virtual void saveCurrentArmy() = 0;
    // The finger took hold of a player fighter.
    virtual void announcePickUp() = 0;
    // A merge is done: the two are one and the army is saved.
    virtual void announceMergeFinished() = 0;

  protected:
    ~ArmyHost() = default;
};
