/*
 * Decides what a cell means for a player fighter that enters it, going by the cell's child count:
 * one is the marker alone, two is the marker and an occupant, and other counts change nothing. An
 * empty cell takes the fighter in at once, while an occupied one changes only the fighter's
 * standing and the markers. Markers are shown only while the army is holding a fighter.
 */
#include "army/CellEntryRules.h"

#include "army/ArmyManager.h"
#include "army/Fighter.h"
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

// The local scale is read before the parent changes and written back after, so the move leaves the
// scale relative to the parent as it was.
void moveInto(Fighter& fighter, GameObject& cell) {
    GameObject& self = fighter.object();
    Vec3 relative = self.transform().localScale();
    self.setParent(&cell, true);
    self.transform().setLocalScale(relative);
}

}  // namespace

bool CellEntryRules::appliesTo(const Fighter& fighter, const GameObject& cell) {
    if (fighter.isEnemy() || !hasTag(cell, SceneTag::cell)) return false;
    GameObject* container = cell.parent();
    GameObject* grid = container ? container->parent() : nullptr;
    return !(grid && hasTag(*grid, SceneTag::enemygrid));
}

void CellEntryRules::apply(ArmyManager& army, Fighter& fighter, GameObject& cell) {
    const CatalogueEntry* own = fighter.record();
    if (!own || !appliesTo(fighter, cell)) return;
    bool held = army.isHolding();
    GridStanding& standing = fighter.standing();

    if (cell.childCount() == 1) {
        if (standing.cell) {
            tintMarker(standing.cell, army.nonMergeColor());
            hideMarker(standing.cell);
        }
        standing.cell = &cell;
        if (held) {
            showMarker(&cell, army.nonMergeColor());
            standing.mergeable = false;
        }
        standing.partner = nullptr;
        moveInto(fighter, cell);
        return;
    }
    if (cell.childCount() != 2) return;

    GameObject* occupantObj = cell.child(1);
    Fighter* occupant = occupantObj->getComponent<Fighter>();
    // Two empty clone ids don't count as equal, or unrelated fighters would pass for the same one.
    bool itself = occupantObj == &fighter.object() ||
                  (occupant && !fighter.cloneId().empty() && occupant->cloneId() == fighter.cloneId());
    if (itself) {
        // Hiding comes before showing because the old and the new cell may be the same.
        hideMarker(standing.cell);
        standing.cell = &cell;
        if (held) showMarker(&cell, army.nonMergeColor());
        standing.mergeable = false;
    } else if (occupant && occupant->record() && occupant->record()->id == own->id &&
               !army.isLastLevel(*own)) {
        hideMarker(standing.cell);
        standing.cell = &cell;
        if (held) showMarker(&cell, army.mergeColor());
        standing.mergeable = true;
        standing.partner = occupantObj;
    } else {
        // Only the flag is cleared: the fighter still belongs to its previous cell.
        standing.mergeable = false;
    }
}
