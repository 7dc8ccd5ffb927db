#pragma once
#include "platform/engine/Component.h"

class TextMesh;

// A world label that pops up, drifts upwards and fades, then removes its object: damage figures, "LEVEL 5!".
// Put it on an object carrying a TextMesh; the text's colour and size are the ones it pops to.
class FloatingText : public Component {
  public:
    // How it rises, set once by whoever makes the label.
    struct Drift {
        float lifetime = 0.8f;  // seconds
        float rise = 0.7f;      // world units drifted over the lifetime
        float pop = 1.6f;       // scale at the peak of the pop, relative to the resting size
    };
    void drift(const Drift& how) { drift_ = how; }

  protected:
    void start() override;
    void update() override;

  private:
    Drift drift_;
    TextMesh* text_ = nullptr;
    float height_ = 0, alpha_ = 1, elapsed_ = 0, startY_ = 0;
};
