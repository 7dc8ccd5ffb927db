/*
 * Compares the fighter's life with the last value seen and turns each drop into a flash, a squash
 * and a floating figure. Blows that are survived go through update(), which gathers them in
 * pending_; the felling blow goes through onDestroy(), which adds what update() had not yet shown.
 */
#include "presentation/HitReaction.h"

#include "army/FightStage.h"
#include "battle/FighterBrain.h"
#include "game/NumberText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "presentation/CameraPunch.h"
#include "presentation/FighterLook.h"
#include "presentation/FloatingText.h"
#include "presentation/VisualRandom.h"

namespace {
const Color onEnemy = Color::hex(0xfff3bf);
const Color onAlly = Color::hex(0xffc9c9);
const Color felled = Color::hex(0xffd43b);
constexpr float figureGap = 0.25f;  // seconds between two figures over one fighter
}  // namespace

void HitReaction::start() {
    ai_ = gameObject().getComponent<FighterBrain>();
    if (ai_) lastLife_ = ai_->life();
}

void HitReaction::update() {
    // Returning before lastLife_ is updated keeps the life from before the last blow, which
    // onDestroy() needs for its sum.
    if (!ai_ || !ai_->record() || ai_->life() <= 0) return;  // a felling blow shows when the fighter goes
    if (ai_->life() < lastLife_) {
        pending_ += lastLife_ - ai_->life();
        if (auto* look = gameObject().getComponent<FighterLook>()) {
            look->flash(Color::white(), 0.12f);
            look->squash();
        }
    }
    // Follows life upwards too, so after a gain the next drop is measured from the higher value.
    lastLife_ = ai_->life();
    quiet_ -= engine().time().deltaTime();
    // The first blow after a quiet spell shows at once. Blows of 10 and 15 during the gap after it
    // come out as a single 25.
    if (pending_ > 0 && quiet_ <= 0) {
        showDamage(pending_, false);
        pending_ = 0;
        quiet_ = figureGap;
    }
}

// A fallen fighter is removed at the end of the frame of its last blow, often before it saw that blow.
void HitReaction::onDestroy() {
    FightStage* gm = ai_ ? ai_->stage() : nullptr;
    // A fighter removed with life left, or outside a running fight, goes without a figure or
    // punch.
    if (!ai_ || !ai_->record() || ai_->life() > 0 || !gm || !gm->fightRunning()) return;
    if (gm->closing()) return;  // the whole scene is going
    // With 5 still pending, 30 life last seen and 0 now, the figure is 35.
    showDamage(pending_ + lastLife_ - ai_->life(), true);
    if (Camera* cam = Camera::main(scene()))
        if (auto* punch = cam->gameObject().getComponent<CameraPunch>()) {
            Vec3 from = cam->transform().position(), at = transform().position();
            punch->kick({at.x - from.x, at.y - from.y}, ai_->record()->isRocket ? 0.5f : 1.0f);
        }
}

void HitReaction::showDamage(int32_t damage, bool fatal) {
    if (damage <= 0) return;
    Vec3 at = transform().position();
    // Created in the scene, not under the fighter, so the figure outlives a fighter being
    // destroyed. The random offset keeps successive figures from covering each other exactly.
    GameObject* label = scene().createObject("damage");
    label->transform().setPosition({at.x + draw(-0.3f, 0.3f), at.y + draw(0.35f, 0.6f), 0});
    auto* text = label->addComponent<TextMesh>();
    text->text = NumberText::shortForm(damage);
    text->height = fatal ? 0.42f : 0.26f;
    text->color = fatal ? felled : (ai_->isEnemy() ? onEnemy : onAlly);
    text->outlineWidth = fatal ? 0.06f : 0.045f;
    text->upright = true;
    text->sortingLayer = labelLayer;
    text->sortingOrder = fatal ? 1 : 0;
    // FloatingText takes the text's height and alpha in its start() as the resting look, so they
    // are set beforehand.
    auto* floating = label->addComponent<FloatingText>();
    floating->drift(
        {.lifetime = fatal ? 1.0f : 0.7f, .rise = fatal ? 0.9f : 0.6f, .pop = fatal ? 1.8f : 1.4f});
}
