/*
 * Runs the sale of a held fighter as a cycle of heldUp, takes and letGo around one shared
 * reference, spot_. heldUp draws the spot and writes the quoted gold on it, update scales it under
 * the pointer, takes sells when the release point lies inside it, and letGo destroys it. While
 * spot_ is empty, takes refuses and update does nothing.
 */
#include "ui/SellSpot.h"

#include <string>

#include "battle/FighterBrain.h"
#include "economy/FighterSale.h"
#include "game/NumberText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/Widget.h"
#include "ui/GameButtonManager.h"

namespace {

const CatalogueEntry* recordOf(GameObject& fighter) {
    const FighterBrain* ai = fighter.getComponent<FighterBrain>();
    // A rocket gives null like a fighter without a record, so heldUp and takes both turn it down.
    return ai && ai->record() && !ai->record()->isRocket ? ai->record() : nullptr;
}

bool showing(const GameObject* obj) {
    return obj && obj->activeInHierarchy();
}

}  // namespace

bool SellSpot::tutorialShowing() const {
    return showing(with_.tutorialHand) || showing(with_.tutorialHand2);
}

void SellSpot::heldUp(GameObject& fighter) {
    // Clearing first means a second hold never leaves two spots, and a refused fighter leaves
    // none.
    letGo();
    const CatalogueEntry* record = recordOf(fighter);
    if (!record || !with_.sale || !with_.draw || tutorialShowing()) return;
    spot_ = with_.draw(gameObject());
    if (!spot_) return;
    if (GameObject* amount = spot_->findDeep("sellSpotAmount"))
        if (Text* text = amount->getComponent<Text>())
            text->setText("+" + NumberText::shortForm(with_.sale->quoteFor(*record).gold));
}

bool SellSpot::takes(GameObject& fighter, Vec2 screen) {
    const Widget* area = spot_ ? spot_->getComponent<Widget>() : nullptr;
    const CatalogueEntry* record = recordOf(fighter);
    if (!area || !record || !area->containsScreenPoint(screen)) return false;
    // The sale needs no null check here: spot_ is only set after heldUp has found one.
    if (!with_.sale->sell(fighter, *record)) return false;
    if (with_.buttons) with_.buttons->refreshCharacterButtons();
    return true;
}

void SellSpot::update() {
    if (!spot_) return;
    const Widget* area = spot_->getComponent<Widget>();
    const bool over = area && area->containsScreenPoint(engine().input().position());
    const float scale = over ? 1.05f : 1.0f;
    spot_->transform().setLocalScale({scale, scale, 1});
}

void SellSpot::letGo() {
    if (spot_) scene().destroy(spot_.get());
    spot_ = nullptr;
}
