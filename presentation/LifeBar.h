#pragma once
#include "platform/engine/Component.h"

class FighterBrain;
class SpriteRenderer;

// A slim bar over a fighter showing its life left, in its side's colour, from its first hit on. A pale chip
// behind the fill runs down after each hit, so a blow shows its size. The sprites are made by the fighter
// builder: the fill and the chip are drawn from the bar's left end, `width` world units long at full life.
class LifeBar : public Component {
  public:
    // The bar's drawing, set once by the fighter builder.
    struct Parts {
        GameObject* bar = nullptr;  // holds the three sprites; shown from the first hit
        SpriteRenderer* fill = nullptr;
        SpriteRenderer* chip = nullptr;
        float width = 0.7f;
    };
    void drawWith(const Parts& parts) { parts_ = parts; }
    const GameObject* bar() const { return parts_.bar; }
    const SpriteRenderer* fill() const { return parts_.fill; }
    float width() const { return parts_.width; }

  protected:
    void start() override;
    void update() override;

  private:
    void place(SpriteRenderer* s, float fraction) const;
    Parts parts_;
    FighterBrain* ai_ = nullptr;
    float left_ = 0;  // the fill's left end, as an offset from the fighter
    float chipShown_ = 1;
};
