#include "presentation/FloatingText.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/TextMesh.h"

void FloatingText::start() {
    text_ = gameObject().getComponent<TextMesh>();
    if (text_) {
        height_ = text_->height;
        alpha_ = text_->color.a;
    }
    startY_ = transform().position().y;
}

void FloatingText::update() {
    elapsed_ += engine().time().deltaTime();
    float t = drift_.lifetime > 0 ? std::min(elapsed_ / drift_.lifetime, 1.0f) : 1.0f;
    if (text_) {
        // A quick pop to `pop` times the size in the first sixth, a settle back, and a fade in the last
        // third.
        float popT = std::min(t * 6, 1.0f);
        const float pop = drift_.pop;
        float grow = popT < 0.5f ? 1 + (pop - 1) * popT * 2 : pop - (pop - 1) * (popT - 0.5f) * 2;
        text_->height = height_ * grow;
        float fade = t < 0.66f ? 1 : 1 - (t - 0.66f) / 0.34f;
        text_->color.a = alpha_ * fade;
        text_->outlineColor.a = fade;
    }
    Vec3 p = transform().position();
    float eased = t * (2 - t);
    transform().setPosition({p.x, startY_ + drift_.rise * eased, p.z});
    if (t >= 1) scene().destroy(&gameObject());
}
