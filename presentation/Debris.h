#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"
#include "presentation/VisualRandom.h"

class SpriteRenderer;

// Flings the children of its object outwards from its centre, each in a direction and at a speed of its own,
// slowing down, spinning, shrinking and fading, for `lifetime` seconds; then removes the object. The chips of
// a fallen fighter, the sparks of a merge, the shards of a rocket blast. Directions come from VisualRandom.
// Under an effect that grows (EffectPlayer), the pieces keep their own size and fade on their own.
class Debris : public Component {
  public:
    // The game's generator for its random looks (VisualRandom), handed over as it is made.
    void useRandom(VisualRandom& random) { random_ = &random; }
    // How the pieces fly; set once by the effect's template.
    struct Flight {
        float lifetime = 0.6f;
        float speedMin = 2, speedMax = 4;  // world units per second at the start
        float drag = 4;                    // per second: how fast the pieces slow down
        float spin = 360;                  // degrees per second, either way
        float gravity = 0;                 // world units per second squared, downwards on screen
    };
    void fly(const Flight& flight) { flight_ = flight; }

  protected:
    void start() override;
    void update() override;

  private:
    float draw(float lo, float hi) { return VisualRandom::range(random_, ownRandom_, lo, hi); }
    Flight flight_;
    VisualRandom* random_ = nullptr;
    std::unique_ptr<Random> ownRandom_;
    struct Piece {
        GameObject* obj;
        SpriteRenderer* sprite;
        Vec2 velocity;
        float spin, alpha, scale;
    };
    std::vector<Piece> pieces_;
    float elapsed_ = 0;
};
