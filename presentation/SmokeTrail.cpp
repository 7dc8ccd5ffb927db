/*
 * Counts down in frame time while the fighter runs and drops a puff object each time the count
 * runs out. A puff is created without the rocket as its parent, so it stays behind as the rocket
 * flies on. Its place, size and shade are drawn at random within narrow ranges.
 */
#include "presentation/SmokeTrail.h"

#include "army/FighterStatus.h"
#include "battle/FighterBrain.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/EffectPlayer.h"
#include "presentation/VisualRandom.h"

void SmokeTrail::start() {
    ai_ = gameObject().getComponent<FighterBrain>();
}

void SmokeTrail::update() {
    if (!ai_ || ai_->status() != FighterStatus::RUN || gameObject().markedForDestroy()) return;
    wait_ -= engine().time().deltaTime();
    if (wait_ > 0) return;
    // The count restarts from the full interval and any overshoot is dropped, so a frame makes one
    // puff at most: with frames of 0.02 s, a puff comes every second frame.
    wait_ = every;
    puff();
}

void SmokeTrail::puff() {
    // Without a tail object the puff comes out at the fighter's own position.
    Vec3 at = (tail_ ? tail_->transform() : transform()).position();
    GameObject* p = scene().createObject("smoke");
    p->transform().setPosition({at.x + draw(-0.06f, 0.06f), at.y + draw(-0.06f, 0.06f), 0});
    float size = draw(0.22f, 0.34f);
    p->transform().setLocalScale({size, size, 1});
    auto* s = p->addComponent<SpriteRenderer>();
    s->shape = Shape::circle();
    float grey = draw(0.55f, 0.75f);
    s->color = {grey, grey, grey * 1.04f, 0.8f};
    s->sortingLayer = smokeLayer;
    s->sortingOrder = -5;
    auto* fade = p->addComponent<EffectPlayer>();
    fade->play({.lifetime = 0.6f, .startScale = 0.6f, .endScale = 2.2f});
}
