/*
 * Prepares two celebration effects as hidden objects, ready to be switched on: bursts of coloured
 * confetti, and gold that flies to a counter. The confetti pieces and the gold's spread points are
 * created up front, as children of the object whose component works with them. Each confetti
 * effect is hidden by itself under an area that stays active, so the bursts can be started one at
 * a time.
 */
#include "content/CelebrationBuilder.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/engine/Scene.h"
#include "platform/widgets/Image.h"
#include "presentation/ConfettiBurst.h"
#include "presentation/GoldEffector.h"

namespace {

// Where the bursts go off, canvas units from the centre: high on the screen, round the panel's top.
const Vec2 burstSpots[CelebrationBuilder::confettiEffects] = {{-360, 520}, {360, 520}, {0, 700},
                                                              {-220, 180}, {220, 180}, {0, 380}};

// The number of colours must not be a multiple of 3, because the bits step through this list by 3:
// with nine, one effect would show just three of them.
const Color confettiColors[] = {Color::hex(0xff6b6b), Color::hex(0xffd43b), Color::hex(0x51cf66),
                                Color::hex(0x339af0), Color::hex(0xcc5de8), Color::hex(0xff922b),
                                Color::hex(0x22b8cf), Color::white()};

}  // namespace

GameObject* CelebrationBuilder::confettiArea(GameObject* canvas) {
    GameObject* area = scene_.createObject("konfetiArea", canvas);
    constexpr int colorCount = sizeof confettiColors / sizeof confettiColors[0];
    for (int e = 0; e < confettiEffects; ++e) {
        GameObject* effect = scene_.createObject("konfeti" + std::to_string(e + 1), area);
        effect->transform().setLocalPosition({burstSpots[e].x, burstSpots[e].y, 0});
        effect->addComponent<ConfettiBurst>();
        for (int b = 0; b < confettiBits; ++b) {
            GameObject* bit = scene_.createObject("bit", effect);
            auto* image = bit->addComponent<Image>();
            // Confetti is decoration and must not catch the taps meant for what lies beneath it.
            image->raycastTarget = false;
            // With eight colours, effect 0 takes 0, 3, 6, 1, 4, 7, 2, 5 and then repeats; effect 1
            // starts at 1.
            image->color = confettiColors[(b * 3 + e) % colorCount];
            // Strips, squares and dots, a fixed mix per effect.
            switch (b % 3) {
                case 0:
                    image->size = {38, 17};
                    break;
                case 1:
                    image->size = {25, 25};
                    break;
                default:
                    image->size = {23, 23};
                    image->shape = Shape::circle();
                    break;
            }
        }
        effect->setActive(false);
    }
    return area;
}

// The counter's coin is the target of the flight, so it must be created before this call.
GameObject* CelebrationBuilder::goldEffect(GameObject* canvas, GameObject* counterCoin) {
    GameObject* effect = scene_.createObject("goldEffect", canvas);
    scene_.createObject("centerpoint", effect);
    constexpr float ringRadius = 230;
    for (int i = 0; i < spreadPoints; ++i) {
        // Spreads the points evenly round a full circle: point 0 lies at (230, 0), and odd points
        // are drawn in to a radius of 184.
        float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / spreadPoints;
        // A little uneven, so the ring does not look stamped.
        float r = ringRadius * (i % 2 ? 0.8f : 1.0f);
        scene_.createObject("spread" + std::to_string(i + 1), effect)
            ->transform()
            .setLocalPosition({r * std::cos(a), r * std::sin(a), 0});
    }
    auto* effector = effect->addComponent<GoldEffector>();
    effector->flyTo(counterCoin, true);
    effect->setActive(false);
    return effect;
}
