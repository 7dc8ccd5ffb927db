#include "army/DragMergeInput.h"

#include <cassert>
#include <string>
#include <vector>

#include "army/CharacterManager.h"
#include "army/FightStage.h"
#include "army/FighterDropTarget.h"
#include "battle/CharAI.h"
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
    Input& input = army_.engine().input();
    const FightStage* field = army_.controller;
    if (!input.held() || army_.selected || !field || field->fightRunning()) return;
    // A press that began on a button belongs to the interface, not to the battlefield under it.
    if (input.pressStartedOnUI()) return;
    Camera* cam = Camera::main(army_.scene());
    if (!cam) return;
    Vec3 world = cam->screenToWorld({input.position().x, input.position().y, 0});
    std::vector<Collider2D*> hits = army_.scene().physics().overlapPoint(world.xy());
    if (hits.empty()) return;
    GameObject& hit = hits.front()->gameObject();
    if (!hasTag(hit, SceneTag::character)) return;
    if (hit.name().find("ally") == std::string::npos) {  // an enemy fighter: nothing is held
        current_ = nullptr;
        return;
    }
    current_ = &hit;
    army_.selected = true;
    army_.pickedUp.emit();
    if (army_.dropTarget) army_.dropTarget->heldUp(hit);
}

void DragMergeInput::dragHeld() {
    Input& input = army_.engine().input();
    if (!input.held() || !army_.selected || !current_) return;
    Camera* cam = Camera::main(army_.scene());
    if (!cam) return;
    current_->transform().setPosition(
        cam->screenToWorld({input.position().x, input.position().y, dragDistance}));
}

void DragMergeInput::release() {
    if (!army_.engine().input().releasedThisFrame()) return;
    CharAI* held = current_ ? current_->getComponent<CharAI>() : nullptr;
    if (army_.selected && held && held->currentCell) {
        // A merge writes the best level and the army: one step in the store, whatever a kill interrupts.
        auto merge = Prefs::of(army_.engine()).batch();
        bool mergeable = held->upgradable;
        if (GameObject* marker = held->currentCell->child(0)) marker->setActive(false);
        // Let go over the sell spot, the fighter is sold and gone; anywhere else it merges or goes back.
        Vec2 at = army_.engine().input().position();
        bool sold = army_.dropTarget && army_.dropTarget->takes(*current_, at);
        if (!sold && mergeable && held->merged)
            mergeHeld(*held);
        else if (!sold)
            returnHeld(*held);
    }
    if (army_.dropTarget) army_.dropTarget->letGo();
    current_ = nullptr;
    army_.selected = false;
}

void DragMergeInput::mergeHeld(CharAI& held) {
    CharAI* partner = held.merged->getComponent<CharAI>();
    GameObject* cell = partner ? partner->currentCell : nullptr;
    if (!cell || !army_.nextLevelOf(*held.me)) {
        returnHeld(held);
        return;
    }
    army_.destroyChar(held.merged.get());
    mergeInto(held, cell);
}

void DragMergeInput::returnHeld(CharAI& held) {
    GameObject& fighter = held.gameObject();
    GameObject* cell = held.currentCell;
    Vec3 relative = fighter.transform().localScale();
    fighter.setParent(cell, true);
    fighter.transform().setLocalScale(relative);
    Tweens::move(fighter, cell->transform().position(), returnGlideSeconds);
    // Let go over a fighter after leaving an equal one: the cell-entry rules left the dragged fighter in the
    // equal one's cell, so it merges there.
    if (held.me->isRocket || cell->childCount() < 3 || !army_.nextLevelOf(*held.me)) return;
    CharAI* occupant = cell->child(1)->getComponent<CharAI>();
    if (occupant && occupant->me && occupant->me->id == held.me->id)
        army_.destroyChar(&occupant->gameObject());
    mergeInto(held, cell);
}

void DragMergeInput::mergeInto(CharAI& held, GameObject* cell) {
    const Character* next = army_.nextLevelOf(*held.me);
    assert(next && "both callers merge only below the last level");
    if (!next) return;
    army_.upgrade(*next, cell);
    army_.destroyChar(&held.gameObject());
    army_.saveCurrentArmy();
    army_.mergeFinished.emit();
}
