#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Vec3.h"

struct Color;

// Plays a one-off effect (hit, death, rocket explosion, merge, a coin's arrival) and removes its object when
// done: the object grows from startScale to endScale times its template scale while its sprites (or, on a
// canvas, its images) fade out, over lifetime game seconds. Put it on the root of an effect template;
// nothing else removes effects.
class EffectPlayer : public Component {
  public:
    // How it plays, set once by the effect's template.
    struct Play {
        float lifetime = 0.4f;  // seconds
        float startScale = 0.4f;
        float endScale = 1.2f;
        bool fade = true;
    };
    void play(const Play& how) { play_ = how; }

  protected:
    void start() override;
    void update() override;

  private:
    void show(float progress);
    Play play_;
    struct Faded {
        Color* color;
        float alpha;
    };
    std::vector<Faded> faded_;  // the tree's tints with their starting alpha
    Vec3 baseScale_ = Vec3::one();
    float elapsed_ = 0;
};
