#pragma once
#include <string>
#include <vector>

#include "content/UiLook.h"

class GameObject;
class Scene;
struct GameContext;
struct UiRefs;

// The offline-earnings offer: a card with the amount (`offlineEarningVal`), the plain claim
// (`offlineClaimButton`), the doubled claim through a rewarded ad (`offlineDoubleButton`) and a close
// control (`offlineCloseButton`), on the dim `offlineEarningPanel`, built hidden.
class OfflineEarningBuilder {
  public:
    OfflineEarningBuilder(Scene& scene, const UiLook& look, const GameContext& game)
        : scene_(scene), look_(look), game_(game) {}

    // Fills card (a modal card of the main canvas); the panel and its amount text go into refs.
    void panel(UiRefs& refs, GameObject* card);

    static const std::vector<std::string>& boxNames();
    static const std::vector<std::string>& colorNames();
    static const std::vector<std::string>& textNames();

  private:
    void chest(GameObject* card);

    Scene& scene_;
    const UiLook& look_;
    const GameContext& game_;
};
