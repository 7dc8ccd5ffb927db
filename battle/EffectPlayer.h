#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Vec3.h"

class SpriteRenderer;

// Plays a one-off effect (hit, death, rocket explosion, merge) and removes its object when done: the object
// grows from startScale to endScale times its template scale while its sprites fade out, over lifetime game
// seconds. Put it on the root of an effect template; nothing else removes effects.
class EffectPlayer : public Component {
  public:
    float lifetime = 0.4f;  // seconds
    float startScale = 0.4f;
    float endScale = 1.2f;
    bool fade = true;

  protected:
    void start() override;
    void update() override;

  private:
    void show(float progress);
    struct Faded {
        SpriteRenderer* sprite;
        float alpha;
    };
    std::vector<Faded> sprites_;  // the tree's sprites with their starting alpha
    Vec3 baseScale_ = Vec3::one();
    float elapsed_ = 0;
};
