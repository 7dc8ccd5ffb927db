/*
 * Enabling the object relaunches every bit from the centre; update then moves, spins and fades
 * them by game time until the lifetime is over and the object turns itself off. The bits are
 * gathered once and reused, so the child images must stay alive between bursts.
 */
#include "presentation/ConfettiBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/widgets/Image.h"

void ConfettiBurst::onEnable() {
    // Only the first enabling gathers the images, so alpha holds the built value, not one faded by
    // an earlier burst.
    if (bits_.empty()) {
        for (GameObject* child : gameObject().children())
            if (auto* image = child->getComponent<Image>())
                bits_.push_back({image, {}, 0, image->color.a, 0});
    }
    elapsed_ = 0;
    for (Bit& bit : bits_) launch(bit);
}

void ConfettiBurst::launch(Bit& bit) {
    Random& random = engine().random();
    float angle = (90 + random.range(-spreadDegrees, spreadDegrees)) * std::numbers::pi_v<float> / 180;
    float speed = random.range(minSpeed, maxSpeed);
    bit.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    bit.spin = random.range(-maxSpin, maxSpin);
    bit.sway = random.range(0.0f, 6.28f);
    Transform& t = bit.image->transform();
    t.setLocalPosition({0, 0, 0});
    t.setLocalRotation(random.range(0.0f, 360.0f));
    bit.image->color.a = bit.alpha;
}

void ConfettiBurst::update() {
    float dt = engine().time().deltaTime();
    elapsed_ += dt;
    if (elapsed_ >= lifetime) {
        elapsed_ = 0;
        gameObject().setActive(false);
        return;
    }
    // Stays 1 until 1.1 s, then falls linearly: at 1.35 s it is 0.25 / 0.5 = 0.5.
    float fade = std::clamp((lifetime - elapsed_) / fadeTime, 0.0f, 1.0f);
    // The floor at 0 keeps a very long frame from reversing the bits, as 1 - 1.2 * dt turns
    // negative beyond about 0.83 s.
    float keep = std::max(0.0f, 1 - drag * dt);
    for (Bit& bit : bits_) {
        bit.velocity = {bit.velocity.x * keep, (bit.velocity.y - gravity * dt) * keep};
        Transform& t = bit.image->transform();
        Vec3 p = t.localPosition();
        float flutter = 60 * std::sin(bit.sway + elapsed_ * 9);
        t.setLocalPosition({p.x + (bit.velocity.x + flutter) * dt, p.y + bit.velocity.y * dt, p.z});
        t.setLocalRotation(t.localRotation() + bit.spin * dt);
        bit.image->color.a = bit.alpha * fade;
    }
}
