#pragma once
#include <vector>

#include "platform/engine/Vec2.h"
#include "platform/widgets/Widget.h"

class Image;

// A burst of confetti on a canvas: every time the object is enabled, its child images shoot out from its
// centre, tumble and fall under gravity, fade out, and then the object switches itself off, ready for the
// next burst. Draws nothing itself; takes no presses. Lengths are canvas units, times game seconds.
class ConfettiBurst : public Widget {
  public:
    ConfettiBurst() { raycastTarget = false; }

    // Seconds since the burst began; 0 while it is off.
    float elapsed() const { return elapsed_; }

  protected:
    void onEnable() override;
    void update() override;

  private:
    static constexpr float lifetime = 1.6f;
    static constexpr float fadeTime = 0.5f;  // the last part of the lifetime, in which the bits fade out
    static constexpr float minSpeed = 500, maxSpeed = 1100;
    static constexpr float spreadDegrees = 70;  // either side of straight up
    static constexpr float gravity = 1500;      // units per second squared, downwards
    static constexpr float drag = 1.2f;         // share of the speed lost per second
    static constexpr float maxSpin = 720;       // degrees per second either way

    struct Bit {
        Image* image;
        Vec2 velocity;
        float spin;
        float alpha;  // as built
        float sway;   // phase of the side-to-side flutter
    };
    void launch(Bit& bit);
    std::vector<Bit> bits_;
    float elapsed_ = 0;
};
