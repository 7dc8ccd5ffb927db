/*
 * Shows life as a fill that follows it at once and a chip that trails behind at 0.9 of the bar per
 * second. The bar stays hidden at full life.
 */
#include "presentation/LifeBar.h"

#include <algorithm>

#include "battle/FighterBrain.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"

void LifeBar::start() {
    ai_ = gameObject().getComponent<FighterBrain>();
    // Taken while the fill still has its built offset, assumed centred at full width.
    if (parts_.fill) left_ = parts_.fill->offset.x - parts_.width / 2;
    if (parts_.bar) parts_.bar->setActive(false);
}

void LifeBar::place(SpriteRenderer* s, float fraction) const {
    if (!s) return;
    s->size.x = std::max(parts_.width * fraction, 0.0f);
    // Shrinks towards the fixed left edge: width 1 from -0.5 at half life gives size 0.5, offset
    // -0.25.
    s->offset.x = left_ + s->size.x / 2;
}

void LifeBar::update() {
    if (!ai_ || !ai_->record() || ai_->record()->life <= 0 || !parts_.bar) return;
    float fraction =
        std::clamp(static_cast<float>(ai_->life()) / static_cast<float>(ai_->record()->life), 0.0f, 1.0f);
    if (fraction >= 1) {
        if (parts_.bar->activeSelf()) parts_.bar->setActive(false);  // a fresh fighter of the next level
        chipShown_ = 1;
        return;
    }
    if (!parts_.bar->activeSelf()) parts_.bar->setActive(true);
    // The chip waits a moment, then runs down to the fill.
    chipShown_ = std::max(fraction, chipShown_ - engine().time().deltaTime() * 0.9f);
    place(parts_.fill, fraction);
    place(parts_.chip, chipShown_);
}
