#pragma once

class GameObject;
class Scene;

// What plays over the panels when the player is paid: the confetti effects under `confettiArea` (each one
// named "konfeti" and a number, built switched off, switching itself off when its burst is over) and the
// coin fly effect `goldEffect` (its centre point, a ring of spread points, the destination at the gold
// counter). Both lie on the main canvas, built after the panels so they are drawn above them.
class CelebrationBuilder {
  public:
    explicit CelebrationBuilder(Scene& scene) : scene_(scene) {}

    GameObject* confettiArea(GameObject* canvas);
    // counterCoin: the coin icon of the gold counter, where the coins fly.
    GameObject* goldEffect(GameObject* canvas, GameObject* counterCoin);

    static constexpr int confettiEffects = 6;
    static constexpr int confettiBits = 36;
    static constexpr int spreadPoints = 8;

  private:
    Scene& scene_;
};
