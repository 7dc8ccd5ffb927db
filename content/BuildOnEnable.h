#pragma once
#include <functional>

#include "platform/engine/Component.h"

// Builds part of an object's tree the first time the object is shown, not with the scene: for the many
// panels of which a run shows few or none (the cards of levels never reached), so that the scene carries
// no hidden objects for them.
class BuildOnEnable : public Component {
  public:
    std::function<void(GameObject&)> build;

  protected:
    void onEnable() override;
};
