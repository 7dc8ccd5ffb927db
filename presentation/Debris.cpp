/*
 * Gives each child a random velocity and spin at start, then moves, shrinks and fades them every
 * frame until the lifetime ends and the whole object is destroyed. Children added after start are
 * not flung.
 */
#include "presentation/Debris.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/VisualRandom.h"

void Debris::start() {
    for (GameObject* c : gameObject().children()) {
        float a = draw(0, 2 * std::numbers::pi_v<float>);
        float v = draw(flight_.speedMin, flight_.speedMax);
        auto* sprite = c->getComponent<SpriteRenderer>();
        pieces_.push_back({c,
                           sprite,
                           {std::cos(a) * v, std::sin(a) * v},
                           draw(-flight_.spin, flight_.spin),
                           sprite ? sprite->color.a : 1,
                           c->transform().lossyScale().x});
    }
}

void Debris::update() {
    float dt = engine().time().deltaTime();
    elapsed_ += dt;
    // A lifetime of 0 or less ends the effect on its first update.
    float t = flight_.lifetime > 0 ? std::min(elapsed_ / flight_.lifetime, 1.0f) : 1.0f;
    // The exponential makes the slowing the same at any frame rate.
    float slow = std::exp(-flight_.drag * dt);
    for (Piece& p : pieces_) {
        p.velocity = p.velocity * slow;
        p.velocity.y -= flight_.gravity * dt;
        Vec3 at = p.obj->transform().position();
        p.obj->transform().setPosition({at.x + p.velocity.x * dt, at.y + p.velocity.y * dt, at.z});
        p.obj->transform().rotate(p.spin * dt);
        // Sizes are kept in world terms: the effect around may be growing.
        float parent = transform().lossyScale().x;
        // Dividing by the parent's scale undoes it: a piece of world scale 1 ends at 0.4, which
        // under a parent scaled 2 is a local 0.2.
        float s = p.scale * (1 - 0.6f * t) / (parent != 0 ? parent : 1);
        p.obj->transform().setLocalScale({s, s, 1});
        if (p.sprite) p.sprite->color.a = p.alpha * (1 - t * t);
    }
    if (t >= 1) scene().destroy(&gameObject());
}
