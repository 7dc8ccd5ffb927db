#include "presentation/EffectPlayer.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Image.h"
#include "presentation/Debris.h"

namespace {
// The tints of the tree's sprites and interface images; flung pieces (Debris) fade on their own.
void collectColors(GameObject& obj, std::vector<Color*>& out) {
    if (obj.getComponent<Debris>()) return;
    if (auto* s = obj.getComponent<SpriteRenderer>()) out.push_back(&s->color);
    if (auto* i = obj.getComponent<Image>()) out.push_back(&i->color);
    for (GameObject* c : obj.children()) collectColors(*c, out);
}
}  // namespace

void EffectPlayer::start() {
    baseScale_ = transform().localScale();
    if (play_.fade) {
        std::vector<Color*> found;
        collectColors(gameObject(), found);
        for (Color* c : found) faded_.push_back({c, c->a});
    }
    show(0);
}

void EffectPlayer::update() {
    elapsed_ += engine().time().deltaTime();
    float progress = play_.lifetime > 0 ? std::min(elapsed_ / play_.lifetime, 1.0f) : 1.0f;
    show(progress);
    if (progress >= 1.0f) scene().destroy(&gameObject());
}

void EffectPlayer::show(float progress) {
    float eased = progress * (2 - progress);  // quick burst, slow settle
    transform().setLocalScale(baseScale_ * (play_.startScale + (play_.endScale - play_.startScale) * eased));
    // The tinted parts are in this object's tree, so they live exactly as long as this component.
    for (Faded& f : faded_) f.color->a = f.alpha * (1 - progress);
}
