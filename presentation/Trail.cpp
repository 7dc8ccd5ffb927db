/*
 * Reads the shot's direction once and from it sets the angle, place and length of each child named
 * "trail".
 */
#include "presentation/Trail.h"

#include <cmath>
#include <numbers>

#include "battle/ProjectileMover.h"
#include "platform/render/SpriteRenderer.h"

void Trail::start() {
    auto* mover = gameObject().getComponent<ProjectileMover>();
    if (!mover) return;
    Vec3 d = mover->direction();
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A direction of almost no length has no usable angle and would be a divisor below, so the
    // children stay as they were built.
    if (len < 1e-5f) return;
    float degrees = std::atan2(d.y, d.x) * 180 / std::numbers::pi_v<float>;
    // Counts only the "trail" children; the length factor falls 1, 0.72, 0.44, 0.16, so a fifth
    // layer would get a negative length.
    int i = 0;
    for (GameObject* c : gameObject().children()) {
        if (c->name() != "trail") continue;
        // Each layer of the streak a little shorter than the one below it.
        float l = length * (1 - 0.28f * static_cast<float>(i++));
        c->transform().setLocalRotation(degrees);
        // Moved back by half its length, a layer drawn around its centre ends at the shot: flying
        // along +x, the first is centred at -0.275 and reaches from -0.55 to 0.
        c->transform().setLocalPosition({-d.x / len * l / 2, -d.y / len * l / 2, 0});
        if (auto* s = c->getComponent<SpriteRenderer>()) s->size.x = l;
    }
}
