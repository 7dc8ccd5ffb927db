#include "army/CellEntryRules.h"

#include "army/CharacterManager.h"
#include "battle/CharAI.h"
#include "game/SceneTag.h"
#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace {

GameObject* markerOf(GameObject* cell) {
    return cell ? cell->child(0) : nullptr;
}

void hideMarker(GameObject* cell) {
    if (GameObject* marker = markerOf(cell)) marker->setActive(false);
}

void tintMarker(GameObject* cell, Color tint) {
    GameObject* marker = markerOf(cell);
    if (!marker) return;
    if (auto* sprite = marker->getComponent<SpriteRenderer>()) sprite->color = tint;
}

void showMarker(GameObject* cell, Color tint) {
    tintMarker(cell, tint);
    if (GameObject* marker = markerOf(cell)) marker->setActive(true);
}

void moveInto(CharAI& fighter, GameObject& cell) {
    GameObject& self = fighter.gameObject();
    Vec3 relative = self.transform().localScale();
    self.setParent(&cell, true);
    self.transform().setLocalScale(relative);
}

}  // namespace

bool CellEntryRules::appliesTo(const CharAI& fighter, const GameObject& cell) {
    if (fighter.amIEnemy || !hasTag(cell, SceneTag::cell)) return false;
    GameObject* container = cell.parent();
    GameObject* grid = container ? container->parent() : nullptr;
    return !(grid && hasTag(*grid, SceneTag::enemygrid));
}

void CellEntryRules::apply(CharAI& fighter, GameObject& cell) {
    CharacterManager* army = fighter.army;
    if (!army || !fighter.me || !appliesTo(fighter, cell)) return;
    bool held = army->selected;

    if (cell.childCount() == 1) {
        if (fighter.currentCell) {
            tintMarker(fighter.currentCell, army->nonMergeColor);
            hideMarker(fighter.currentCell);
        }
        fighter.currentCell = &cell;
        if (held) {
            showMarker(&cell, army->nonMergeColor);
            fighter.upgradable = false;
        }
        fighter.merged = nullptr;
        moveInto(fighter, cell);
        return;
    }
    if (cell.childCount() != 2) return;

    GameObject* occupantObj = cell.child(1);
    CharAI* occupant = occupantObj->getComponent<CharAI>();
    bool itself = occupantObj == &fighter.gameObject() ||
                  (occupant && !fighter.cloneId.empty() && occupant->cloneId == fighter.cloneId);
    if (itself) {
        hideMarker(fighter.currentCell);
        fighter.currentCell = &cell;
        if (held) showMarker(&cell, army->nonMergeColor);
        fighter.upgradable = false;
    } else if (occupant && occupant->me && occupant->me->id == fighter.me->id &&
               !army->isLastLevel(*fighter.me)) {
        hideMarker(fighter.currentCell);
        fighter.currentCell = &cell;
        if (held) showMarker(&cell, army->mergeColor);
        fighter.upgradable = true;
        fighter.merged = occupantObj;
    } else {
        fighter.upgradable = false;
    }
}
