#pragma once
#include "platform/engine/Component.h"

class TextMesh;

// A world label that pops up, drifts upwards and fades, then removes its object: damage figures, "LEVEL 5!".
// Put it on an object carrying a TextMesh; the text's colour and size are the ones it pops to.
class FloatingText : public Component {
  public:
    float lifetime = 0.8f;  // seconds
    float rise = 0.7f;      // world units drifted over the lifetime
    float pop = 1.6f;       // scale at the peak of the pop, relative to the resting size

  protected:
    void start() override;
    void update() override;

  private:
    TextMesh* text_ = nullptr;
    float height_ = 0, alpha_ = 1, elapsed_ = 0, startY_ = 0;
};
