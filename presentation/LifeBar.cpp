#include "presentation/LifeBar.h"

#include <algorithm>

#include "battle/FighterBrain.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"

void LifeBar::start() {
    ai_ = gameObject().getComponent<FighterBrain>();
    if (fill) left_ = fill->offset.x - width / 2;
    if (bar) bar->setActive(false);
}

void LifeBar::place(SpriteRenderer* s, float fraction) const {
    if (!s) return;
    s->size.x = std::max(width * fraction, 0.0f);
    s->offset.x = left_ + s->size.x / 2;
}

void LifeBar::update() {
    if (!ai_ || !ai_->record() || ai_->record()->life <= 0 || !bar) return;
    float fraction =
        std::clamp(static_cast<float>(ai_->life()) / static_cast<float>(ai_->record()->life), 0.0f, 1.0f);
    if (fraction >= 1) {
        if (bar->activeSelf()) bar->setActive(false);  // a fresh fighter of the next level
        chipShown_ = 1;
        return;
    }
    if (!bar->activeSelf()) bar->setActive(true);
    // The chip waits a moment, then runs down to the fill.
    chipShown_ = std::max(fraction, chipShown_ - engine().time().deltaTime() * 0.9f);
    place(fill, fraction);
    place(chip, chipShown_);
}
