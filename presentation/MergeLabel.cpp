/*
 * Runs once, at start: it takes the last player fighter, checks that it stands where this object
 * stands, and leaves a separate floating text object above that spot. When a check fails, it
 * returns before anything is created, so no label appears.
 */
#include "presentation/MergeLabel.h"

#include <cmath>

#include "army/ArmyManager.h"
#include "army/FighterFamily.h"
#include "battle/FighterBrain.h"
#include "platform/engine/Scene.h"
#include "platform/render/TextMesh.h"
#include "presentation/FloatingText.h"
#include "presentation/HitReaction.h"

void MergeLabel::start() {
    if (!army_ || army_->playerFighters().empty()) return;
    GameObject* made = army_->playerFighters().back().get();
    FighterBrain* ai = made ? made->getComponent<FighterBrain>() : nullptr;
    Vec3 here = transform().position();
    if (!ai || !ai->record()) return;
    Vec3 there = made->transform().position();
    // The fighter must be within 0.05 units on both axes; one standing farther off is not taken
    // for the result of the merge shown here.
    if (std::abs(there.x - here.x) > 0.05f || std::abs(there.y - here.y) > 0.05f) return;

    GameObject* label = scene().createObject("levelLabel");
    label->transform().setPosition({here.x, here.y + 0.55f, 0});
    auto* text = label->addComponent<TextMesh>();
    // One is added to the position for display, so position 4 reads "LEVEL 5!".
    text->text =
        prefix + std::to_string(positionOf(ai->record()->id, familyOf(ai->record()->family)) + 1) + "!";
    text->height = 0.42f;
    text->color = Color::hex(0xffe066);
    text->outlineWidth = 0.06f;
    text->upright = true;
    text->sortingLayer = HitReaction::labelLayer;
    auto* floating = label->addComponent<FloatingText>();
    floating->drift({.lifetime = 1.1f, .rise = 0.8f, .pop = 1.7f});
}
