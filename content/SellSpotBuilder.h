#pragma once
#include <functional>
#include <string>
#include <vector>

#include "content/UiLook.h"

class GameObject;
class Scene;

// The sell spot's drawing: a red plate over the bottom bar's buttons ("sellSpot") with a coin, "SELL" and
// the amount the sale pays ("sellSpotAmount", filled in by the SellSpot behaviour). The spot is drawn only
// while a fighter is held, so the builder hands over a drawer, not an object.
class SellSpotBuilder {
  public:
    // A drawer that keeps its own copy of the look it needs: it is called long after the build.
    static std::function<GameObject*(GameObject& parent)> drawer(Scene& scene, const UiLook& look);

    static const std::vector<std::string>& boxNames();
    static const std::vector<std::string>& colorNames();
    static const std::vector<std::string>& textNames();
};
