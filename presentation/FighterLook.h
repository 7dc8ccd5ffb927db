#pragma once
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vec3.h"
#include "presentation/VisualRandom.h"

class FighterBrain;
class SpriteRenderer;
class TextMesh;

// How a fighter looks alive, on top of its animation (FighterAnimation): it pops in when it appears, breathes
// while it waits for the fight, is lifted (drawn on top, larger, with a shadow) while the finger holds it,
// shakes red when let go over a fighter it can't merge with, and flashes when hit. Purely a matter of
// drawing: it changes no state the fight reads. The rig's scale (which carries the barrels' fire points) is
// touched only while no fight runs and is exactly 1 during a fight. The fighter builder sets the objects; all
// but rig may be absent.
class FighterLook : public Component {
  public:
    // The game's generator for its random looks (VisualRandom), handed over as it is made.
    void useRandom(VisualRandom& random) { random_ = &random; }
    // The parts it moves, set by the fighter builder as it makes them. base: the side's disc under the
    // fighter, sized in world units; heldShadow: under the base, shown while held.
    void standOn(GameObject* base, GameObject* heldShadow) {
        base_ = base;
        heldShadow_ = heldShadow;
    }
    // The badge and life bar, always drawn above every fighter.
    void showHud(GameObject* hud) { hud_ = hud; }
    // rig: the animation's first part (FighterAnimation::Moves::parts[0]); body: the drawn body under it.
    void drawWith(GameObject* rig, GameObject* body) {
        rig_ = rig;
        body_ = body;
    }

    static constexpr const char* hudLayer = "Badge";
    static constexpr const char* heldLayer = "Held";
    static constexpr float popSeconds = 0.35f;
    static constexpr float liftScale = 1.2f;
    static constexpr float dropShakeSeconds = 0.4f;

    // Tints every drawn part towards color, fading back to its own colours over seconds.
    void flash(Color color, float seconds);
    // A quick squash of the body, as from a blow.
    void squash() { squash_ = 1; }
    bool held() const;

  protected:
    void start() override;
    void update() override;

  private:
    float draw(float lo, float hi) { return VisualRandom::range(random_, ownRandom_, lo, hi); }
    VisualRandom* random_ = nullptr;
    std::unique_ptr<Random> ownRandom_;
    GameObject* base_ = nullptr;
    GameObject* rig_ = nullptr;
    GameObject* body_ = nullptr;
    GameObject* heldShadow_ = nullptr;
    GameObject* hud_ = nullptr;
    struct Drawn {
        SpriteRenderer* sprite;
        std::string layer;
        int order;
        Color color;
    };
    void collect(GameObject* root, bool hudPart);
    void lift(bool on);
    bool overBlockedCell() const;
    void animate(float dt, bool fighting);
    void showFlash(float dt);

    struct Label {
        TextMesh* text;
        std::string layer;
        int order;
    };
    std::vector<Label> labels_;
    // bodySprites_: the rig's parts first (tinted_ of them), then the base's.
    std::vector<Drawn> bodySprites_, hudSprites_;
    size_t tinted_ = 0;
    bool tinting_ = false;
    FighterBrain* ai_ = nullptr;
    Vec3 baseRest_ = Vec3::one(), bodyRest_ = Vec3::one();
    float age_ = 0, phase_ = 0, lift_ = 1;
    bool wasHeld_ = false, blocked_ = false;
    bool settled_ = false;  // at rest in a fight: nothing to write until struck
    float shake_ = 0, squash_ = 0;
    Color flashColor_{};
    float flashLeft_ = 0, flashSeconds_ = 0;
};
