#include "army/DragMergeInput.h"

#include <cassert>
#include <string>
#include <vector>

#include "army/ArmyHost.h"
#include "army/CatalogueEntry.h"
#include "army/FightStage.h"
#include "army/Fighter.h"
#include "army/FighterDropTarget.h"
#include "game/Prefs.h"
#include "game/SceneTag.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Tweens.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace {

constexpr float returnGlideSeconds = 0.2f;

}  // namespace

void DragMergeInput::step() {
    pickUp();
    dragHeld();
    release();
}

void DragMergeInput::pickUp() {
    Input& input = army_.field().engine().input();
    const FightStage* field = army_.stage();
    if (!input.held() || holding_ || !field || field->fightRunning()) return;
    // A press that began on a button belongs to the interface, not to the battlefield under it.
    if (input.pressStartedOnUI()) return;
    Camera* cam = Camera::main(army_.field());
    if (!cam) return;
    Vec3 world = cam->screenToWorld({input.position().x, input.position().y, 0});
    std::vector<Collider2D*> hits = army_.field().physics().overlapPoint(world.xy());
    if (hits.empty()) return;
    GameObject& hit = hits.front()->gameObject();
    if (!hasTag(hit, SceneTag::character)) return;
    if (hit.name().find("ally") == std::string::npos) {  // an enemy fighter: nothing is held
        current_ = nullptr;
        return;
    }
    current_ = &hit;
    holding_ = true;
    army_.announcePickUp();
    if (FighterDropTarget* target = army_.dropTarget()) target->heldUp(hit);
}

void DragMergeInput::dragHeld() {
    Input& input = army_.field().engine().input();
    if (!input.held() || !holding_ || !current_) return;
    Camera* cam = Camera::main(army_.field());
    if (!cam) return;
    current_->transform().setPosition(
        cam->screenToWorld({input.position().x, input.position().y, dragDistance}));
}

void DragMergeInput::release() {
    if (!army_.field().engine().input().releasedThisFrame()) return;
    Fighter* held = current_ ? current_->getComponent<Fighter>() : nullptr;
    if (holding_ && held && held->standing().cell) {
        // A merge writes the best level and the army: one step in the store, whatever a kill interrupts.
        auto merge = Prefs::of(army_.field().engine()).batch();
        const GridStanding& standing = held->standing();
        bool mergeable = standing.mergeable;
        if (GameObject* marker = standing.cell->child(0)) marker->setActive(false);
        // Let go over the sell spot, the fighter is sold and gone; anywhere else it merges or goes back.
        Vec2 at = army_.field().engine().input().position();
        FighterDropTarget* target = army_.dropTarget();
        bool sold = target && target->takes(*current_, at);
        if (!sold && mergeable && standing.partner)
            mergeHeld(*held);
        else if (!sold)
            returnHeld(*held);
    }
    if (FighterDropTarget* target = army_.dropTarget()) target->letGo();
    current_ = nullptr;
    holding_ = false;
}

void DragMergeInput::mergeHeld(Fighter& held) {
    GameObject* partnerObject = held.standing().partner.get();
    Fighter* partner = partnerObject->getComponent<Fighter>();
    GameObject* cell = partner ? partner->standing().cell : nullptr;
    if (!cell || !army_.nextLevelOf(*held.record())) {
        returnHeld(held);
        return;
    }
    army_.destroyChar(partnerObject);
    mergeInto(held, cell);
}

void DragMergeInput::returnHeld(Fighter& held) {
    GameObject& fighter = held.object();
    GameObject* cell = held.standing().cell;
    Vec3 relative = fighter.transform().localScale();
    fighter.setParent(cell, true);
    fighter.transform().setLocalScale(relative);
    Tweens::move(fighter, cell->transform().position(), returnGlideSeconds);
    // Let go over a fighter after leaving an equal one: the cell-entry rules left the dragged fighter in the
    // equal one's cell, so it merges there.
    const CatalogueEntry& own = *held.record();
    if (own.isRocket || cell->childCount() < 3 || !army_.nextLevelOf(own)) return;
    Fighter* occupant = cell->child(1)->getComponent<Fighter>();
    if (occupant && occupant->record() && occupant->record()->id == own.id)
        army_.destroyChar(&occupant->object());
    mergeInto(held, cell);
}

void DragMergeInput::mergeInto(Fighter& held, GameObject* cell) {
    const CatalogueEntry* next = army_.nextLevelOf(*held.record());
    assert(next && "both callers merge only below the last level");
    if (!next) return;
    army_.upgrade(*next, cell);
    army_.destroyChar(&held.object());
    army_.saveCurrentArmy();
    army_.announceMergeFinished();
}
