/*
 * Scales an effect up while fading its sprites, then destroys the object. start records the
 * template scale and alphas, and each update derives the current look from those, so nothing
 * drifts.
 */
#include "battle/EffectPlayer.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/SpriteRenderer.h"

namespace {
void collect(GameObject& obj, std::vector<SpriteRenderer*>& out) {
    if (auto* s = obj.getComponent<SpriteRenderer>()) out.push_back(s);
    for (GameObject* c : obj.children()) collect(*c, out);
}
}  // namespace

void EffectPlayer::start() {
    baseScale_ = transform().localScale();
    if (fade) {
        std::vector<SpriteRenderer*> found;
        collect(gameObject(), found);
        for (SpriteRenderer* s : found) sprites_.push_back({s, s->color.a});
    }
    // Applies the starting size now, before the first update.
    show(0);
}

void EffectPlayer::update() {
    elapsed_ += engine().time().deltaTime();
    // A lifetime of zero or less ends the effect on its first update.
    float progress = lifetime > 0 ? std::min(elapsed_ / lifetime, 1.0f) : 1.0f;
    show(progress);
    if (progress >= 1.0f) scene().destroy(&gameObject());
}

void EffectPlayer::show(float progress) {
    // Halfway through, eased is 0.75: the default scales give 1.0 while alpha is at half.
    float eased = progress * (2 - progress);  // quick burst, slow settle
    transform().setLocalScale(baseScale_ * (startScale + (endScale - startScale) * eased));
    // Sprites are children of this object, so they live exactly as long as this component.
    for (Faded& f : sprites_) f.sprite->color.a = f.alpha * (1 - progress);
}
