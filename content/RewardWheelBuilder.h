#pragma once
#include <string>
#include <vector>

#include "content/UiLook.h"
#include "flow/SpinManager.h"

class GameObject;
class Scene;
class Text;

// The reward wheel of a result card, as an editor would lay it out: nine segments, one per group of the
// wheel (x1 to x5, coloured by multiplier and labelled), each carrying three box colliders along its rim;
// the marker at the top with its own collider; the claim button with the live amount, its coin icon and
// the booster label; the notice that no ad is ready. Objects are named by the wheel's fields.
class RewardWheelBuilder {
  public:
    RewardWheelBuilder(Scene& scene, const UiLook& look) : scene_(scene), look_(look) {}

    // Builds the wheel into card; earnText is the panel's base-reward line, which the wheel writes.
    SpinManager* build(GameObject* card, bool isFail, Text* earnText);

    static const std::vector<std::string>& boxNames();
    static const std::vector<std::string>& colorNames();
    static const std::vector<std::string>& textNames();

    // Colliders along each segment's rim.
    static constexpr int collidersPerSegment = 3;
    // The wheel reads its boxes itself, where they are; they touch nothing, least of all the fighters the
    // panel is drawn over.
    static constexpr int colliderLayer = 1;

  private:
    void segments(SpinManager& wheel, SpinManager::Parts& parts, GameObject* spinner, float radius);
    void marker(SpinManager::Parts& parts, GameObject* root, float radius);
    void claimButton(SpinManager& wheel, SpinManager::Parts& parts, GameObject* card);
    void notice(SpinManager::Parts& parts, GameObject* card);

    Scene& scene_;
    const UiLook& look_;
};
